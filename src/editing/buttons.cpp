/*
 * Answers a button's member name and tooltip from one constant table, using the enum value as the
 * row number.
 */
#include "editing/buttons.h"

namespace balnex::editing {
namespace {

struct button_text {
  std::string_view member;
  std::string_view tooltip;
};

// Rows must follow the enum's order: save has value 8, so its texts stand in the ninth row.
constexpr std::array<button_text, button_count> texts = {{
    {"Gomb_Top", "Első tétel"},
    {"Gomb_Prev", "Előző tétel"},
    {"Gomb_Next", "Következő tétel"},
    {"Gomb_Last", "Utolsó tétel"},
    {"Gomb_Find", "Keresés"},
    {"Gomb_New", "Uj tétel felvitele"},
    {"Gomb_Modify", "Tétel módosítása"},
    {"Gomb_Delete", "Tétel törlése"},
    {"Gomb_Save", "Mentés"},
    {"Gomb_Undo", "Visszaállítás"},
    {"Gomb_Print", "Nyomtatás"},
    {"Gomb_Cancel", "Kilépés"},
}};

}  // namespace

std::string_view member_name(button b) { return texts[index_of(b)].member; }
std::string_view tooltip(button b) { return texts[index_of(b)].tooltip; }

}  // namespace balnex::editing
