/*
 * Holds the menu's fixed table and answers look-ups in it by name and by direction. Links between
 * buttons are names, so following one means calling neighbour() and then find_menu_button() on the
 * result, as menu_model does. Everything is constant with static storage, so the views, spans and
 * pointers handed out stay valid for the whole run.
 */
#include "shell/menu_layout.h"

namespace balnex::shell {
namespace {

using f = menu_face;

// A row's group number is an index into this list, so the order here must agree with the rows
// below.
constexpr std::array<std::string_view, 4> group_captions = {"Törzsadatok", "Vény műveletek",
                                                            "Zárások / Listák", "Szervíz"};

// Row order counts: menu_model steps through buttons sharing a letter in this order, so X gives
// indexel before kilep. Links need not be mutual: down from tkimutat is pad, but up from pad is
// vissza. When rows change, the array size must follow; a spare element would have an empty name,
// which an empty link would then find instead of ending the walk.
constexpr std::array<menu_button_def, 23> buttons = {{
    // name, caption, letter, group, up, down, left, right, face, tooltip
    {"cikkek", "Cikkek", "C", 0, "kilep", "oep", "dbu", "forg", f::blue, ""},
    {"oep", "OEP törzs", "O", 0, "cikkek", "atarazas", "indexel", "tbelszam", f::blue, ""},
    {"atarazas", "Átárazás", "Á", 0, "oep", "forghely", "mentes", "jelent", f::blue, ""},
    {"forghely", "Forgalmazói helyek", "H", 0, "atarazas", "cegker", "vissza", "tblemez", f::blue,
     ""},
    {"cegker", "Elszámolási kódok", "K", 0, "forghely", "ceg", "pad", "", f::blue, ""},
    {"ceg", "Rendszerjellemzők|elszámoló szervezet adatai", "J", 0, "cegker", "kilep", "nevjegy",
     "nevjegy", f::blue, ""},
    {"forg", "Vények rögzítése", "R", 1, "", "tbelszam", "cikkek", "elszamzar", f::blue, ""},
    {"tbelszam", "TB elszámolás", "T", 1, "forg", "jelent", "oep", "evzaras", f::blue, ""},
    {"jelent", "E - jelentés", "E", 1, "tbelszam", "tblemez", "atarazas", "mentes", f::blue, ""},
    {"tblemez", "TB adatellenőrzés", "A", 1, "jelent", "", "forghely", "", f::blue, ""},
    {"elszamzar", "Elszámolás lezárása", "Z", 2, "evzaras", "evzaras", "forg", "dbu", f::blue, ""},
    {"evzaras", "Évzárás", "É", 2, "elszamzar", "elszamzar", "tbelszam", "indexel", f::red, ""},
    {"fkimutat", "Elszámolt| korábbi kezelések", "J", 2, "evzaras", "tkimutat", "jelent", "mentes",
     f::blue, "Adott időszakban elszámolt, előző időszakban lezajlott kezelések"},
    {"tkimutat", "Időszaki kezelések", "F", 2, "", "pad", "tblemez", "", f::blue, ""},
    {"dbu", "Szervíz műveletek", "S", 3, "nevjegy", "indexel", "elszamzar", "cikkek", f::blue, ""},
    {"indexel", "Állományrendezés", "X", 3, "dbu", "mentes", "evzaras", "oep", f::blue, ""},
    {"mentes", "Adatmentés", "M", 3, "indexel", "", "fkimutat", "atarazas", f::blue, ""},
    {"vissza", "Adatok visszatöltése", "V", 3, "mentes", "pad", "tblemez", "forghely", f::red, ""},
    {"pad", "Dokumentáció", "D", 3, "vissza", "nevjegy", "cegker", "", f::blue, ""},
    {"nevjegy", "Névjegy", "N", 3, "pad", "dbu", "ceg", "ceg", f::blue, ""},
    {"ftp", "Frissítés letöltése|FTP-szerverről", "F", 3, "", "pad", "", "", f::blue, ""},
    {"install", "Install", "I", 3, "nevjegy", "dbu", "kilep", "kilep", f::blue, ""},
    {"kilep", "Kilépés", "X", -1, "ceg", "cikkek", "nevjegy", "nevjegy", f::blue, ""},
}};

}  // namespace

std::span<const menu_button_def> menu_buttons() { return buttons; }
std::span<const std::string_view> menu_group_captions() { return group_captions; }

const menu_button_def* find_menu_button(std::string_view name) {
  for (const menu_button_def& b : buttons)
    if (b.name == name) return &b;
  return nullptr;
}

std::string_view neighbour(const menu_button_def& button, menu_direction d) {
  switch (d) {
    case menu_direction::up:
      return button.fel;
    case menu_direction::down:
      return button.le;
    case menu_direction::left:
      return button.bal;
    case menu_direction::right:
      return button.jobb;
  }
  // Reached only by a value outside the enum; the empty name then counts as no neighbour.
  return {};
}

}  // namespace balnex::shell
