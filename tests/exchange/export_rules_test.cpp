/*
 * Runs the export rules on real tables in a temporary folder. A test adds rows through
 * exchange_site, passes a date to check_export_date, and hands the resulting serial range to
 * write_medium, which writes three tables with their indexes into a folder that stands for the
 * drive. The results are then read back by opening the written tables, comparing bytes, or running
 * Python readers on them. Two further tests need no tables and cover the choice of drive and the
 * questions asked about a diskette.
 */
#include "exchange/export_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "exchange/exchange_drives.h"
#include "exchange/exchange_medium.h"
#include "exchange_site.h"
#include "platform/drive_table.h"
#include "routines/scripted_message_box.h"
#include "store/table/table.h"
#include "support/python_runner.h"
#include "support/temp_folder.h"

namespace balnex::exchange {
namespace {

using testing::exchange_site;
using testing::serial;
using testing::ymd;

const Date day = ymd(2024, 5, 10);
const Date other_day = ymd(2024, 5, 11);

// Each initialiser uses members above it: the site and the drive folder need root, and the export
// tables need the open tables of the site. The tables therefore have to stay open for as long as a
// test uses them.
struct export_fixture : ::testing::Test {
  balnex::testing::temp_folder root;
  exchange_site site{root / "prog"};
  std::filesystem::path drive = root.folder("stick");
  export_tables tables{site.table("forg"), site.table("forgtet"), site.table("forgdat")};

  // existing_spelling finds the file whatever its letter case, so "forg" and "FORG" both work.
  // Deleted rows are not skipped, which means a deleted row that was wrongly copied would show up
  // in the result.
  std::vector<std::string> medium_serials(std::string_view stem) {
    store::table t = store::table::open(
        store::posix_vfs(), existing_spelling(store::posix_vfs(), medium_table_path(drive, stem)));
    std::vector<std::string> out;
    for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r)
      out.emplace_back(t.record(r).raw("sorszam"));
    return out;
  }
  // Binary mode keeps the bytes untranslated, so two results are equal just when the file contents
  // are.
  static std::string bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(export_fixture, DateBoxRefusesWithItsThreeMessagesAndOnlyTheEmptyDateLetsTheCursorGo) {
  site.add_prescription({100, day, "1"});
  site.add_prescription({200, other_day, "2"});
  site.add_item(200, "111111111");
  // The rows follow the order of the checks. No date is given; 12 May has no prescription; 10 May
  // has serial 100 without an item; 11 May has serial 200 with an item but no occasion.
  const struct {
    Date date;
    const char* text;
    bool keep_focus;
  } cases[] = {
      {Date{}, "A mező kitöltése kötelező!", false},
      {ymd(2024, 5, 12), "Nincs a dátumnak megfelelő vény!", true},
      {day, "Nincs a vény(ek)hez kezelés tétel!", true},
      {other_day, "Nincs a vény(ek)hez kezelési dátum tétel!", true},
  };
  for (const auto& c : cases) {
    const date_verdict v = check_export_date(tables, c.date);
    ASSERT_TRUE(v.refusal) << c.text;
    EXPECT_EQ(v.refusal->text, c.text);
    EXPECT_EQ(v.refusal->title, "Hiba");
    EXPECT_EQ(v.refusal->icon, mb_icon::exclamation);
    EXPECT_EQ(v.keep_focus, c.keep_focus) << c.text;
    // A verdict carries either a refusal or a range; here it is the refusal, so a range must be
    // absent.
    EXPECT_FALSE(v.range);
  }
}

TEST_F(export_fixture, SerialRangeTakesItemsOfAnotherDateInsideItButNotItsRowNorDeletedRows) {
  // The day's live prescriptions are 105 and 100, entered out of order, so the range must come
  // from the lowest and highest serial and not from the first and last row. 103 lies inside the
  // range but belongs to another day, and 101 is deleted.
  site.add_prescription({105, day, "105"});
  site.add_prescription({103, other_day, "103"});
  site.add_prescription({100, day, "100"});
  const std::uint32_t deleted = site.add_prescription({101, day, "101"});
  site.table("forg").delete_record(deleted);
  // 99 and 106 lie just outside the range at either end. 101 gets no item, while 103 gets one
  // although its prescription is not exported.
  for (int s : {99, 100, 103, 105, 106}) {
    site.add_item(s, "111111111");
    site.add_occasion(s, "111111111", 1);
  }
  // 105 has a second occasion that is deleted, so its serial must appear once and not twice in
  // FORGDAT.
  site.table("forgdat").delete_record(site.add_occasion(105, "111111111", 2));

  const date_verdict v = check_export_date(tables, day);
  ASSERT_TRUE(v.range);
  EXPECT_FALSE(v.refusal);
  EXPECT_EQ(v.range->tol, 100);
  EXPECT_EQ(v.range->ig, 105);
  write_medium(store::posix_vfs(), tables, *v.range, drive);

  // FORG is chosen by date and keeps record order, so 105 comes before 100. The two detail tables
  // are chosen by the serial range alone, which is why 103 is in them.
  EXPECT_EQ(medium_serials("FORG"), (std::vector<std::string>{serial(105), serial(100)}));
  const std::vector<std::string> rows{serial(100), serial(103), serial(105)};
  EXPECT_EQ(medium_serials("FORGTET"), rows);
  EXPECT_EQ(medium_serials("FORGDAT"), rows);
  // Nothing of the staging names stays behind.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(drive))
    names.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before they are compared
  // with the exact list of six.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"FORG.CDX", "FORG.DBF", "FORGDAT.CDX", "FORGDAT.DBF",
                                             "FORGTET.CDX", "FORGTET.DBF"}));
}

TEST_F(export_fixture, MediumTablesHaveTheCompanyFieldsAndAnIndexThatFitsThemWithTheirTags) {
  site.add_prescription({7, day, "7"});
  site.add_item(7, "111111111");
  site.add_occasion(7, "111111111", 1);
  write_medium(store::posix_vfs(), tables, *check_export_date(tables, day).range, drive);
  for (const medium_table& m : medium_tables) {
    store::tagged_table copy(store::posix_vfs(), medium_table_path(drive, m.stem),
                             medium_tags(m.local));
    // The table is opened together with its index and the expected tags. An index that did not fit
    // would have been rebuilt on opening, so a false here shows that the exported CDX belongs to
    // its DBF.
    EXPECT_FALSE(copy.index_was_rebuilt()) << m.stem;
    EXPECT_EQ(copy.tag_count(), medium_tags(m.local).size());
    const auto local = site.table(m.local).fields();
    // The sizes are asserted first because the loop indexes both lists with the same counter.
    ASSERT_EQ(copy.fields().size(), local.size()) << m.stem;
    for (std::size_t f = 0; f < local.size(); ++f) {
      EXPECT_EQ(copy.fields()[f].def.name, local[f].def.name);
      EXPECT_EQ(copy.fields()[f].def.width, local[f].def.width);
      EXPECT_EQ(copy.fields()[f].def.decimals, local[f].def.decimals);
      EXPECT_EQ(copy.fields()[f].def.type, local[f].def.type);
    }
  }
}

TEST_F(export_fixture, ExportingTwiceOverwritesTheFilesInAnyLetterCaseAndStoresTheDateAgain) {
  site.add_prescription({1, day, "1"});
  site.add_prescription({2, other_day, "2"});
  for (int s : {1, 2}) {
    site.add_item(s, "111111111");
    site.add_occasion(s, "111111111", 1);
  }
  std::filesystem::create_directories(drive);
  // A lower-case file is already on the drive. The export has to take over that name; a new
  // FORG.DBF beside it would leave two tables that differ only in case.
  std::ofstream(drive / "forg.dbf") << "an older medium";
  write_medium(store::posix_vfs(), tables, *check_export_date(tables, day).range, drive);
  store_company_date(site.table("ceg"), "kidat", day);
  EXPECT_EQ(medium_serials("forg"), std::vector<std::string>{serial(1)});
  // The second export covers serial 2 alone. If rows were added to the old files instead of
  // replacing them, serial 1 would still be listed.
  write_medium(store::posix_vfs(), tables, *check_export_date(tables, other_day).range, drive);
  store_company_date(site.table("ceg"), "kidat", other_day);
  EXPECT_EQ(medium_serials("forg"), std::vector<std::string>{serial(2)});
  EXPECT_EQ(medium_serials("FORGDAT"), std::vector<std::string>{serial(2)});
  EXPECT_FALSE(std::filesystem::exists(drive / "FORG.DBF"));
  EXPECT_EQ(site.company_date("kidat"), other_day);
}

TEST_F(export_fixture, AWriteTheDriveRefusesThrowsAndLeavesTheEarlierTablesWhole) {
  site.add_prescription({1, day, "1"});
  site.add_prescription({2, other_day, "2"});
  for (int s : {1, 2}) {
    site.add_item(s, "111111111");
    site.add_occasion(s, "111111111", 1);
  }
  write_medium(store::posix_vfs(), tables, *check_export_date(tables, day).range, drive);
  // The items and index of the first export are kept as bytes, to be compared after the second
  // export has failed.
  const std::string old_items = bytes_of(drive / "FORGTET.DBF");
  const std::string old_index = bytes_of(drive / "FORGTET.CDX");
  // The staging file of FORGTET cannot be made.
  std::filesystem::create_directories(drive / "~FORGTET.DBF.tmp");
  // A directory occupies the name of the staging file, so creating it fails. The exception has to
  // reach the caller, the finished FORGTET files must be untouched, and no staged DBF or CDX may
  // remain.
  EXPECT_ANY_THROW(
      write_medium(store::posix_vfs(), tables, *check_export_date(tables, other_day).range, drive));
  EXPECT_EQ(bytes_of(drive / "FORGTET.DBF"), old_items);
  EXPECT_EQ(bytes_of(drive / "FORGTET.CDX"), old_index);
  EXPECT_FALSE(std::filesystem::exists(drive / "~FORGTET.DBF"));
  EXPECT_FALSE(std::filesystem::exists(drive / "~FORGTET.CDX"));
  // A drive whose folder is gone refuses at the first table.
  EXPECT_ANY_THROW(write_medium(store::posix_vfs(), tables,
                                *check_export_date(tables, day).range, root / "no-such-stick"));
}

TEST(exchange_drives, ListsRemovableDrivesAndPresetsTheFirstPenDrive) {
  platform::drive_table d;
  // A: is the floppy, C: is fixed and drops out of the list, and F: and G: are pen drives. That
  // leaves three rows, with F: preset as the first drive that is not the floppy.
  d.set('A', {platform::drive_kind::removable, "/tmp"});
  d.set('C', {platform::drive_kind::fixed, "/tmp"});
  d.set('F', {platform::drive_kind::removable, "/tmp"});
  d.set('G', {platform::drive_kind::removable, "/tmp"});
  const auto rows = exchange_drive_rows(d);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].nev, "Cserélhető eszköz (Floppy)");
  EXPECT_EQ(rows[1].nev, "Cserélhető eszköz (PEN drive)");
  EXPECT_EQ(preset_drive(rows), "F:");
  platform::drive_table floppy_only;
  floppy_only.set('A', {platform::drive_kind::removable, "/tmp"});
  // With nothing but a floppy, two blanks are returned, a value of the same length as "F:".
  EXPECT_EQ(preset_drive(exchange_drive_rows(floppy_only)), "  ");
}

TEST(exchange_drives, TheDisketteIsAskedForAndMustBeReadyAndEmpty) {
  platform::drive_table d;
  d.set('A', {platform::drive_kind::removable, "/tmp", true, platform::drive_space{1440, 100, false}});
  d.set('E', {platform::drive_kind::removable, "/tmp"});
  // The one scripted answer is cancel. The first call asks for the diskette, reports that it is
  // not empty and gives up, which makes two messages and a false result.
  scripted_message_box box{mb_answer::cancel};
  EXPECT_FALSE(check_export_drive(d, box, 'A'));
  EXPECT_EQ(box.texts(), (std::vector<std::string>{
                             "Tegyen be egy üres floppy lemezt a meghajtóba. Üssön ENTERT, ha kész !",
                             "A meghajtóban lévő lemez nem üres!"}));
  EXPECT_EQ(box.messages()[0].title, "Adatmentés");
  d.set('A', {platform::drive_kind::removable, "/tmp", true, platform::drive_space{1440, 1440, true}});
  EXPECT_TRUE(check_export_drive(d, box, 'A'));
  scripted_message_box quiet;
  // A pen drive is accepted without a question, so this box must stay silent.
  EXPECT_TRUE(check_export_drive(d, quiet, 'E'));
  EXPECT_TRUE(quiet.texts().empty());
}

TEST_F(export_fixture, TheMediumOpensInPythonDbfAndDbfreadWithTheCompanyFields) {
  if (!balnex::testing::system_python_available()) GTEST_SKIP() << "no system python";
  // Eighteen digits show whether a long orvos value survives the trip uncut.
  site.add_prescription({7, day, "123456789012345678"});
  site.add_item(7, "111111111");
  site.add_occasion(7, "111111111", 1);
  write_medium(store::posix_vfs(), tables, *check_export_date(tables, day).range, drive);
  // Builds the text the script prints, one line per table with name/width pairs, from the local
  // tables' own fields. The order of medium_tables must match the list of stems in the script.
  std::string expected;
  for (const medium_table& m : medium_tables) {
    expected += std::string(m.stem) + ":";
    for (const auto& f : site.table(m.local).fields())
      expected += " " + f.def.name + "/" + std::to_string(f.def.width);
    expected += "\n";
  }
  // Each table is read with both libraries. The script also checks one row count, the padded
  // serial, a name with accented letters and a decimal amount, so an error in the encoding or the
  // number format shows up outside our own reader.
  const std::string script = R"(
import dbf, dbfread
folder = ')" + drive.string() + R"('
for stem in ['FORG', 'FORGTET', 'FORGDAT']:
    path = folder + '/' + stem + '.DBF'
    t = dbfread.DBF(path)
    print(stem + ':' + ''.join(' %s/%d' % (f.name, f.length) for f in t.fields))
    rows = list(t)
    assert len(rows) == 1, rows
    assert rows[0]['SORSZAM'] == '     7', rows[0]
    d = dbf.Table(path)
    d.open()
    assert len(d) == 1
    assert [n.upper() for n in d.field_names] == [f.name for f in t.fields]
    d.close()
t = list(dbfread.DBF(folder + '/FORG.DBF'))
assert t[0]['KGYSZAM'].strip() == 'Őrző Ügyes', t[0]
assert t[0]['ORVOS'] == '123456789012345678'
d = list(dbfread.DBF(folder + '/FORGDAT.DBF'))
assert str(d[0]['TERIT']) == '250.75', d[0]
)";
  EXPECT_EQ(balnex::testing::run_python(script), expected);
}

}  // namespace
}  // namespace balnex::exchange
