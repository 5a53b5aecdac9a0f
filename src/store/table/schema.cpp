// Table definitions. Widths the program chooses itself (where the stored
// layout leaves them open) are marked "chosen" with the reason.
#include "store/table/schema.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace balnex::store {
namespace {

// Widths are bytes in the table's code page, not UTF-8 characters: text is converted first and
// then cut to the width.
field_def C(std::string name, int width) { return {std::move(name), field_type::character, width, 0}; }
field_def N(std::string name, int width, int decimals) {
  return {std::move(name), field_type::numeric, width, decimals};
}
field_def D(std::string name) { return {std::move(name), field_type::date, 8, 0}; }
field_def L(std::string name) { return {std::move(name), field_type::logical, 1, 0}; }
// The point and the sign count in the width, so 12 characters hold 999999999.99 at most and
// -99999999.99 at least. A change here alters the record length of every table with a money field.
field_def money(std::string name) { return N(std::move(name), 12, 2); }

// The order of the parts matters: the first one leads the key and later ones only order entries
// that agree in it.
tag_def tag(std::string name, std::vector<key_part> parts, bool descending = false) {
  return {std::move(name), std::move(parts), descending};
}
// The tag bears its field's name. `field` is used twice in one call, so it is copied: with a move,
// the other use could find it empty, as the order of evaluation is not fixed.
tag_def tag_on(std::string field) { return tag(field, {{field}}); }

// Folds A to Z only, whatever the locale: "HIBA" equals "hiba", but an accented letter matches
// only its own bytes. Lengths are compared too, so "forg" does not match "forgdat".
bool same_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Shared by w_fd and forgdat, so the two keep the same fields at the same offsets and a change
// here reaches both.
std::vector<field_def> forgdat_fields() {
  return {C("sorszam", 6), C("cikk", 9),   N("ksor", 3, 0), D("kdat"),
          money("far"),    money("tbar"),  money("tbft"),   C("tbsz", 3),
          money("kvaft"),  money("etbft"), money("terit"),  C("afa", 3),
          N("jog", 1, 0)};
}

// The settlement data line; `six` selects the 400-character layout.
std::vector<field_def> tbforg_fields(bool six, bool read_back) {
  // All fields are character, dates and amounts included, so laid end to end they form the line,
  // and their order and widths are its layout. The widths add up to 382, or to 400 with `six`,
  // where PECSET gains 2, ENGSZAM 15 and SZPECS 1. Changing one width shifts every field after it.
  // `read_back` only renames two fields, ORVOS to VENYAZON and IGENYBE to TAJ, at equal widths, so
  // no offset moves.
  return {C("FDAT", 8),       C("BDAT", 8),
          C("KDAT", 8),       C("ELSZDAT", 8),
          C("KHO", 3),        C("KAKTHO", 3),
          C("KZARO", 1),      C("ELSZKOD", 6),
          C("FORGHELY", 4),   C(read_back ? "VENYAZON" : "ORVOS", 18),
          C("ANTSZ", 9),      C("PECSET", six ? 9 : 7),
          C("NAPLO", 10),     C("TTT", 9),
          C("FTTT", 9),       C("EAN", 13),
          C("MUNKALAP", 18),  C("GYARTAS", 18),
          C("FORGKOD", 2),    C("TERMEKKOD", 1),
          C("JOGCIMKOD", 3),  C("ENGSZAM", six ? 25 : 10),
          C("MAGIOSZT", 2),   C("AFA", 2),
          C("MENNY", 14),     C("FAR", 12),
          C("TBAR", 12),      C("TBFT", 12),
          C("TERIT", 12),     C("KVAFT", 12),
          C(read_back ? "TAJ" : "IGENYBE", 25), C("SZULDAT", 8),
          C("KGYSZAM", 13),   C("BNO", 5),
          C("KORTORZS", 9),   C("KORDOLG", 9),
          C("TRAZONV", 32),   C("SZPECS", six ? 6 : 5),
          C("SZJDAT", 2),     C("SWAZON", 3),
          C("VCIKDAT", 1),    C("HELY", 1),
          C("CITO", 1),       C("FMENNY", 14)};
}

// An entry is the table's name, its home, its fields in stored order and its index tags. Names
// must differ in more than letter case, since table_definition returns the first match.
std::vector<table_def> build_tables() {
  std::vector<table_def> t;
  using H = table_home;

  // Program folder. aktdir: chosen 240, room for a deep program folder.
  t.push_back({"balnex", H::program_folder, {C("aktdir", 240), D("tb400dat")}, {}});
  t.push_back({"cegek", H::program_folder, {C("gyfnev", 40), C("varos", 30), C("tbkod", 6)}, {}});
  // The fields of forgdat without its three tags.
  t.push_back({"w_fd", H::program_folder, forgdat_fields(), {}});
  // Descending, so the entry with the highest sor comes first.
  t.push_back({"muvelet", H::program_folder, {N("sor", 10, 0), C("muvelet", 240)},
               {tag("muveletsor", {{"sor"}}, true)}});
  t.push_back({"meghajto", H::program_folder, {C("megh", 2), C("nev", 30)}, {}});
  // The online update's names found on the server, as listed and greatest
  // first.
  t.push_back({"exenevek", H::program_work, {C("nev", 50)}, {}});
  t.push_back({"sexenevek", H::program_work, {C("nev", 50)}, {}});

  // Catalogue folder. Caption widths chosen 40 (szoveg, tipus) and 50 (nev,
  // for the longest Hungarian country names); teljnev
  // chosen 120 to hold the fund's long names; kod10 chosen 5 like forg.bno.
  t.push_back({"oep",
               H::data_folder,
               {C("cikk", 9), C("cikknev", 40), C("teljnev", 120), C("kisz", 20), money("far"),
                money("tbar"), C("tbsz", 3), money("tbft"), L("rkgy"), L("rhon"), L("ruba"),
                L("r100"), money("r100ft"), L("r90"), money("r90ft"), C("afa", 3), D("erv")},
               {tag_on("cikk"), tag_on("cikknev")}});
  // The tag is called bno but its field is kod10, so the tag cannot be picked by the field's name.
  t.push_back({"bnotorzs", H::data_folder, {C("kod10", 5)}, {tag("bno", {{"kod10"}})}});
  t.push_back({"korrtip", H::data_folder, {C("kod", 2), C("szoveg", 40)}, {}});
  t.push_back({"nyomtip", H::data_folder, {C("kod", 2), C("tipus", 40)}, {}});
  t.push_back({"orszag", H::data_folder, {C("orszag", 3), C("nev", 50)}, {}});

  // Settlement-code folder. gyfnev chosen 60 and tulnev 50 (the longest the
  // forms accept); tbsorsz chosen N(6,0) (up to six digits are typed).
  t.push_back({"ceg",
               H::code_folder,
               {C("gyfnev", 60), C("tulnev", 50), C("irsz", 4), C("varos", 30), C("utca", 30),
                C("tbkod", 6), C("tbdb", 1), C("afakor", 2), D("tbzar"), N("tbsorsz", 6, 0),
                C("ejelnev", 20), C("ejelpass", 120), C("ojotnev", 20), C("ojotpass", 20),
                C("besor", 1)},
               {}});
  // Has the fields of oep and more, but not in the same order: r100ft follows r100 there and afa
  // here. Values pass between the two by field name, not as whole record bytes.
  t.push_back({"cikkek",
               H::code_folder,
               {C("cikk", 9),       C("cikknev", 40),  C("teljnev", 120), C("kisz", 20),
                money("far"),       money("tbar"),     C("tbsz", 3),      money("tbft"),
                L("rkgy"),          L("rhon"),         L("ruba"),         L("r100"),
                L("r90"),           money("r90ft"),    C("afa", 3),       money("r100ft"),
                money("rfar"),      money("rtbar"),    money("rtbft"),    C("rtbsz", 3),
                money("rr100ft"),   money("rr90ft"),   C("rafa", 3),      D("erv")},
               {tag_on("cikk"), tag_on("cikknev")}});
  // Totals chosen N(12,2) like the prices they add up.
  t.push_back({"forg",
               H::code_folder,
               {C("sorszam", 6),  D("datum"),        C("orvos", 18),   C("pecset", 8),
                D("fdat"),        D("bdat"),         C("taj", 20),     D("szuldat"),
                C("kgyszam", 13), C("bno", 5),       C("antsz", 9),    C("naplo", 10),
                N("jog", 1, 0),   C("korr", 2),      C("forghely", 4), C("orszag", 3),
                C("nyomtip", 2),  money("sertek"),   money("stbtam"),  money("sterit"),
                L("folytat"),     C("szpecs", 6),    C("szjdat", 2),   C("swazon", 3),
                C("vcikdat", 1),  C("hely", 1),      C("cito", 1),     L("jnodatv"),
                C("engszam", 25), C("rcpsor", 6)},
               {tag_on("sorszam"), tag_on("datum"), tag_on("orvos"), tag_on("taj")}});
  // The code is 4 wide here, in forg, in tbhiba and in the settlement line, so it passes between
  // them uncut; a wider code means changing all of them.
  t.push_back({"forghely", H::code_folder, {C("forghely", 4), C("forgnev", 40)},
               {tag_on("forghely"), tag_on("forgnev")}});
  // menny chosen N(5,0): signed counts up to 52 with room; cikknev and kisz
  // as wide as in cikkek.
  t.push_back({"forgtet",
               H::code_folder,
               {C("sorszam", 6), C("cikk", 9),     C("cikknev", 40), C("kisz", 20),
                N("menny", 5, 0), money("far"),    money("tbar"),    money("tbft"),
                money("etbft"),  C("tbsz", 3),     C("afa", 3),      money("ertek"),
                money("tbtam"),  money("terit"),   C("fttt", 9),     N("fmenny", 3, 0),
                N("tmenny", 3, 0)},
               {tag_on("sorszam"), tag("sorcikk", {{"sorszam"}, {"cikk"}})}});
  // ksor chosen N(3,0): at most 52 occasions per item.
  t.push_back({"forgdat",
               H::code_folder,
               forgdat_fields(),
               {tag_on("sorszam"), tag("sorcikk", {{"sorszam"}, {"cikk"}}),
                tag("sordat", {{"sorszam"}, {"cikk"}, {"kdat", key_form::date_text}})}});

  // Settlement work tables.
  t.push_back({"tbhiba",
               H::code_work,
               {N("HIBA", 2, 0), C("SORSZAM", 6), D("DATUM"), C("FORGHELY", 4), C("ORVOS", 18),
                N("JOG", 1, 0), C("HIBAMEZO", 20)},
               {}});
  // Character fields only, 51 bytes in all. DATUM1 and DATUM2 are text as well, so they are read
  // with text(); date() would throw on them.
  t.push_back({"tbfej",
               H::code_work,
               {C("OEPHIT", 4), C("SWVERZIO", 5), C("MEGYEKOD", 2), C("ELSZKOD", 4),
                C("FLOPPYDB", 2), C("RECDB", 6), C("DATUM1", 8), C("DATUM2", 8),
                C("BIZSORSZ", 10), C("AFAKOR", 2)},
               {}});
  // The first argument picks the line length, the second the names: the tables ending in 6 hold
  // 400-character lines, and the two beginning with x hold the read-back names.
  t.push_back({"tbforg", H::code_work, tbforg_fields(false, false), {}});
  t.push_back({"tbforg6", H::code_work, tbforg_fields(true, false), {}});
  // The read-back lines are found by their prescription identifier.
  t.push_back(
      {"xtbforg", H::code_work, tbforg_fields(false, true), {tag("venyaz", {{"VENYAZON"}})}});
  t.push_back({"xtbforg6", H::code_work, tbforg_fields(true, true), {}});
  return t;
}

}  // namespace

// Gives null for an unknown name, where table_definition throws. The pointer leads into this
// definition's own vector and lasts only as long as that does.
const field_def* table_def::field(std::string_view field_name) const {
  auto it = std::find_if(fields.begin(), fields.end(),
                         [&](const field_def& f) { return same_name(f.name, field_name); });
  return it == fields.end() ? nullptr : &*it;
}

std::span<const table_def> all_tables() {
  // Built on the first call, once even if several threads arrive together, and not changed
  // afterwards. The references and pointers that the functions below hand out therefore stay valid
  // until the program ends.
  static const std::vector<table_def> tables = build_tables();
  return tables;
}

// A caller whose name may be unknown has to catch std::out_of_range; there is no null result to
// test.
const table_def& table_definition(std::string_view name) {
  for (const table_def& t : all_tables()) {
    if (same_name(t.name, name)) return t;
  }
  throw std::out_of_range("unknown table: " + std::string(name));
}

// Keeps the order of build_tables, and is empty when no table has that home. The pointers lead
// into the static list, so the caller owns only the vector.
std::vector<const table_def*> tables_in(table_home home) {
  std::vector<const table_def*> result;
  for (const table_def& t : all_tables()) {
    if (t.home == home) result.push_back(&t);
  }
  return result;
}

// These are the tables build_tables puts in the settlement-code folder, in the same order. The
// list is kept by hand: a table added there does not appear here by itself.
std::span<const std::string_view> container_tables() {
  // Static because the returned span only points at the array. The count is part of the type: a
  // seventh name would not compile, while removing one without lowering the 6 would leave an empty
  // name at the end.
  static constexpr std::array<std::string_view, 6> names = {"ceg",      "cikkek",  "forg",
                                                            "forghely", "forgtet", "forgdat"};
  return names;
}

}  // namespace balnex::store
