// The installation template: every table as the schema defines it, the
// records an empty installation starts with, and readable by other tools.
#include "maintenance/template/installation_template.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "routines/date.h"
#include "routines/maker_info.h"
#include "store/container/container.h"
#include "store/table/schema.h"
#include "template_fixture.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;
using testing::open_read;
using testing::shared_template;

// The cast is needed because std::tolower is undefined for negative values, which a plain char can
// have for letters outside ASCII.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One row for each table the template must hold, with the number of records it starts with.
struct expected_table {
  const char* folder;  // below the template folder, "" for the program folder
  const char* name;
  std::uint32_t records;
};

// This is the full list and not a sample: one test checks the fields and record counts by it,
// another refuses a .dbf that is not in it. A table added to the template therefore needs a row
// here.
constexpr expected_table template_tables[] = {
    {"", "balnex", 1},           {"data", "oep", 20},         {"data", "korrtip", 4},
    {"data", "nyomtip", 8},      {"data", "orszag", 249},     {"D000000", "ceg", 1},
    {"D000000", "cikkek", 0},    {"D000000", "forg", 1},      {"D000000", "forghely", 0},
    {"D000000", "forgtet", 0},   {"D000000", "forgdat", 0},   {"D000000", "tbfej", 0},
    {"D000000", "tbforg", 0},    {"D000000", "tbforg6", 0},   {"D000000", "tbhiba", 0},
    {"D000000", "xtbforg", 0},   {"D000000", "xtbforg6", 0},
};

TEST(installation_template, every_table_has_exactly_the_schema_fields) {
  for (const expected_table& e : template_tables) {
    SCOPED_TRACE(e.name);
    const store::table_def& def = store::table_definition(e.name);
    store::table t = open_read(shared_template() / e.folder / (std::string(e.name) + ".dbf"));
    // The loop below reads both lists by the same index, so a difference in their lengths has to
    // stop the test first.
    ASSERT_EQ(t.fields().size(), def.fields.size());
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
      const store::field_def& got = t.fields()[i].def;
      // Case is ignored for the names only; type, width and decimals must agree exactly, and so
      // must the order of the fields.
      EXPECT_EQ(lower(got.name), lower(def.fields[i].name));
      EXPECT_EQ(got.type, def.fields[i].type) << got.name;
      EXPECT_EQ(got.width, def.fields[i].width) << got.name;
      EXPECT_EQ(got.decimals, def.fields[i].decimals) << got.name;
    }
    EXPECT_EQ(t.record_count(), e.records);
  }
}

TEST(installation_template, tables_come_with_their_tags_and_the_code_folder_with_its_container) {
  testing::expect_tags_fit(shared_template() / "data");
  testing::expect_tags_fit(shared_template() / "D000000");

  const auto c = store::container::open(store::posix_vfs(), shared_template() / "D000000");
  std::vector<std::string> listed;
  for (const store::catalogue_entry& e : c->tables()) listed.push_back(e.name);
  // The container lists six of the twelve tables in the code folder. The tb and xtb tables lie
  // beside it without being in its catalogue.
  EXPECT_EQ(listed, (std::vector<std::string>{"ceg", "cikkek", "forg", "forghely", "forgtet",
                                              "forgdat"}));
  EXPECT_EQ(c->find_table("forgdat"), shared_template() / "D000000" / "forgdat.dbf");
  c->close();
}

TEST(installation_template, holds_no_other_table_and_no_diagnosis_list) {
  // Comparing two sets catches both faults at once, a table that is missing and one that should
  // not be there.
  std::set<std::string> expected, found;
  for (const expected_table& e : template_tables) {
    // An empty folder adds nothing to the path, so the first row gives "balnex.dbf" and the second
    // "data/oep.dbf", the same form as the relative paths collected below.
    expected.insert((fs::path(e.folder) / (std::string(e.name) + ".dbf")).string());
  }
  for (const auto& entry : fs::recursive_directory_iterator(shared_template())) {
    if (entry.path().extension() == ".dbf") {
      found.insert(fs::relative(entry.path(), shared_template()).string());
    }
  }
  EXPECT_EQ(found, expected);
}

TEST(installation_template, starts_as_an_empty_installation) {
  store::table balnex = open_read(shared_template() / "balnex.dbf");
  // The template's settings point to its own D000000 folder by its full path, so an installation
  // has to write its own folder here.
  EXPECT_EQ(fs::path(balnex.record(1).text_trimmed("aktdir")), shared_template() / "D000000");
  EXPECT_TRUE(balnex.record(1).date("tb400dat")->empty());

  // The record the Install window fills in: no settlement closed yet, so
  // the first start asks for the first-use settings.
  store::table ceg = open_read(shared_template() / "D000000" / "ceg.dbf");
  const store::record_view c = ceg.record(1);
  EXPECT_TRUE(c.date("tbzar")->empty());
  EXPECT_EQ(c.number("tbsorsz"), Decimal(0));
  for (const char* f : {"gyfnev", "tbkod", "tbdb", "afakor", "ejelnev", "ejelpass"}) {
    EXPECT_EQ(c.text_trimmed(f), "") << f;
  }

  // The placeholder of an empty prescription table: one record, no serial.
  store::table forg = open_read(shared_template() / "D000000" / "forg.dbf");
  EXPECT_EQ(forg.record(1).text_trimmed("sorszam"), "");
}

// The About box's texts, in the file an installation takes over.
TEST(installation_template, carries_the_makers_texts_for_the_about_box) {
  const maker_info maker = read_maker_info(shared_template() / "nevjegy.ini");
  // The name alone would not prove that the file was read, because a missing file gives the same
  // one. The address, phone, fax and e-mail below do.
  EXPECT_EQ(maker.name, "Aquivel fejlesztői csoport");
  EXPECT_EQ(maker.address, "1111 Budapest, Minta utca 1. (minta)");
  EXPECT_EQ(maker.phone, "+36 1 555 0100");
  EXPECT_EQ(maker.fax, "+36 1 555 0101");
  EXPECT_EQ(maker.email, "info@aquivel.example");
  EXPECT_EQ(maker.support_phone, "+36 1 555 0199");
  // Without the file the name falls back to a built-in text and the contacts stay empty, with no
  // exception.
  const maker_info none = read_maker_info(shared_template() / "missing.ini");
  EXPECT_EQ(none.name, "Aquivel fejlesztői csoport");
  EXPECT_TRUE(none.no_contacts());
}

TEST(installation_template, writing_again_replaces_the_tables_and_drops_a_diagnosis_list) {
  testing::temp_folder dir;
  write_template(dir.path());
  write_sample_bnotorzs(dir.path() / "data");
  // Without this check the test would also pass if the list had never been written and there was
  // nothing to drop.
  ASSERT_TRUE(fs::exists(dir.path() / "data" / "bnotorzs.dbf"));
  write_template(dir.path());
  EXPECT_FALSE(fs::exists(dir.path() / "data" / "bnotorzs.dbf"));
  // The counts are the same as after a single writing. Appending instead of replacing would give
  // 40 and 2.
  EXPECT_EQ(open_read(dir.path() / "data" / "oep.dbf").record_count(), 20u);
  EXPECT_EQ(open_read(dir.path() / "D000000" / "forg.dbf").record_count(), 1u);
}

TEST(installation_template, python_readers_open_every_table_with_hungarian_names_intact) {
  if (!testing::system_python_available()) GTEST_SKIP() << BALNEX_SYSTEM_PYTHON " is missing";
  // The script reads every field of every record with dbf, then compares the number of records
  // with what dbfread finds. A failed assert ends it before the first print, so the expected
  // output below would be missing too.
  const std::string out = testing::run_python(R"(
import dbf, dbfread, glob, os
root = ')" + shared_template().string() + R"('
for path in sorted(glob.glob(os.path.join(root, '**', '*.dbf'), recursive=True)):
    t = dbf.Table(path)
    t.open()
    rows = [[t[i][f] for f in t.field_names] for i in range(len(t))]
    t.close()
    assert len(rows) == len(list(dbfread.DBF(path))), path
countries = {r['ORSZAG']: r['NEV'] for r in dbfread.DBF(os.path.join(root, 'data', 'orszag.dbf'))}
print(countries['348'])
print(countries['276'])
print(countries['840'])
oep = dbf.Table(os.path.join(root, 'data', 'oep.dbf'))
oep.open()
print(oep[0].teljnev.strip())
kinds = {r['KOD']: r['SZOVEG'] for r in dbfread.DBF(os.path.join(root, 'data', 'korrtip.dbf'))}
print(kinds['42'], '|', kinds['44'])
)");
  // The accented letters have to arrive unchanged, which shows that both readers take the right
  // character set from the tables. The bar in the last line is printed between the texts of codes
  // 42 and 44.
  EXPECT_EQ(out,
            "Magyarország\nNémetország\nEgyesült Államok\n"
            "Gyógymedencés fürdő termálvízben, 30 perc (minta)\n"
            "Önkorrekció miatt | Visszavonás\n");
}

}  // namespace
}  // namespace balnex::maintenance
