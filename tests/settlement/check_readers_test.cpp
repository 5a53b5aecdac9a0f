// The data check's readers of the fund's header and data files: every
// message, the marker row of a damaged file, the fund support total, the
// volume offset and the name rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "check_test_support.h"
#include "settlement/check/check_layouts.h"
#include "settlement/check/check_messages.h"
#include "settlement/check/data_file.h"
#include "settlement/check/file_choice.h"
#include "settlement/check/header_file.h"
#include "settlement/check/line_number.h"
#include "settlement/check/val_number.h"
#include "platform/drive_table.h"

namespace balnex::settlement::check {
namespace {

using namespace check_testing;

// The common part of the damage messages. It has the path built in, so tests comparing against it
// must pass exactly /x/Frg03401.txt. Lines end in LF CR, in that order, and some failures put
// "Olvasási hiba !" in front.
const std::string damage =
    "A lemezen levő /x/Frg03401.txt\u00A0állomány hibás !\n\r"
    "Ismételje meg a TB elszámolást, \n\r"
    "ellenőrizze az adatállományt és hiba esetén hívja cégünket !\n\r";

// Cuts a field out of a row by its place in the layout, so the tests need no offsets of their own.
// The row must not include the CR LF.
std::string field(const data_layout& l, const std::string& row, const char* name) {
  const field_place& f = l.fields[l.field(name)];
  return row.substr(f.at, f.width);
}

// A record of the layout: blanks, with the given fields set.
std::string record(const data_layout& l,
                   std::initializer_list<std::pair<const char*, std::string>> values) {
  std::string r(l.record_length, ' ');
  for (const auto& [name, value] : values) {
    const field_place& f = l.fields[l.field(name)];
    // Padding first and cutting afterwards gives exactly f.width characters, so a short or long
    // value cannot shift the fields behind it.
    r.replace(f.at, f.width, (value + std::string(f.width, ' ')).substr(0, f.width));
  }
  return r;
}

TEST(CheckHeader, TheRunsHeaderLoadsAndBuildsTheSameBytes) {
  const std::string file = fund_fixture("fej.txt");
  // 51 characters of fields, then CR LF and the end byte 0x1A.
  ASSERT_EQ(file.size(), 54u);
  const header_read r = tbfej_bytes(file, "Fej.txt");
  // Stops here on failure, since the record is dereferenced next.
  ASSERT_TRUE(r.record) << r.failure->text;
  const fej_record& fej = *r.record;
  EXPECT_EQ(fej.texts[0], "QZ71");
  EXPECT_EQ(fej.texts[1], "02.00");
  EXPECT_EQ(fej.texts[2], "20");
  EXPECT_EQ(fej.texts[3], "4749");
  EXPECT_EQ(fej.texts[4], "01");
  // The sixth field is the record count. It is held as a number in tetdb, which is why texts[5] is
  // passed over.
  EXPECT_EQ(fej.tetdb, 4);
  EXPECT_EQ(fej.texts[6], "20240301");
  EXPECT_EQ(fej.texts[7], "20240331");
  EXPECT_EQ(fej.texts[8], "0000000012");
  EXPECT_EQ(fej.texts[9], "00");
  // Building the file from the loaded record must give back every byte, including the line end and
  // the end byte.
  EXPECT_EQ(header_file_bytes(fej), file);
}

TEST(CheckHeader, FieldsLieAtTheirPlaces) {
  std::vector<std::size_t> starts;
  // Offsets in the layout count from 0, and adding 1 turns them into columns. The last field
  // starts at column 50 and is two wide, which gives the 51 characters.
  for (const field_place& f : fej_layout().fields) starts.push_back(f.at + 1);
  EXPECT_EQ(starts, (std::vector<std::size_t>{1, 5, 10, 12, 16, 18, 24, 32, 40, 50}));
  EXPECT_EQ(fej_layout().captions[5], "Összesen küldött rekordok száma");
}

TEST(CheckHeader, EveryReadingFailureHasItsMessage) {
  const std::string good = fund_fixture("fej.txt");
  struct case_ {
    const char* what;
    std::string bytes;
    std::string text;
  };
  const std::string path = "/x/Frg03401.txt";  // the damage text names the path
  // Fewer than 53 bytes is a read error and gets the longer text. In the last two cases there are
  // enough bytes, but CR LF is not at characters 52 and 53: once it is reversed, once a leading
  // blank pushes it along by one.
  for (const case_& c : {
           case_{"52 bytes", good.substr(0, 52), "Olvasási hiba !" + damage},
           case_{"empty", "", "Olvasási hiba !" + damage},
           case_{"LF CR", good.substr(0, 51) + "\n\r\x1a", damage},
           case_{"a 52-character record", " " + good, damage},
       }) {
    SCOPED_TRACE(c.what);
    const header_read r = tbfej_bytes(c.bytes, path);
    // A loaded record would mean there is no failure to look at below.
    ASSERT_FALSE(r.record);
    EXPECT_EQ(r.failure->text, c.text);
    EXPECT_EQ(r.failure->title, "Hiba");
    EXPECT_EQ(r.failure->icon, mb_icon::exclamation);
  }
  // The first 53 bytes are all that count: no end byte, or more after it.
  EXPECT_TRUE(tbfej_bytes(good.substr(0, 53), path).record);
  EXPECT_TRUE(tbfej_bytes(good + "garbage", path).record);
}

TEST(CheckHeader, MissingAndUnreadableFiles) {
  balnex::testing::temp_folder dir;
  const fs::path missing = dir / "FEJ03401.TXT";
  header_read r = tbfej(missing);
  EXPECT_EQ(r.failure->text, "Hiányzik a " + missing.string() + " állomány!");
  EXPECT_EQ(r.failure->title, "Hiba");
  // A folder with the right name exists but cannot be read as a file, so the message differs from
  // that for a missing one.
  const fs::path folder = dir.folder("FEJ03402.TXT");
  r = tbfej(folder);
  EXPECT_EQ(r.failure->text, "A " + folder.string() + " állományt nem lehet megnyitni!");
  EXPECT_EQ(r.failure->icon, mb_icon::exclamation);
}

TEST(CheckHeader, TheRecordCountReadsAsANumberAndIsWrittenZeroFilled) {
  std::string file = fund_fixture("fej.txt");
  // Offset 17 is column 18, where the six-character record count begins.
  file.replace(17, 6, "  12ab");
  header_read r = tbfej_bytes(file, "f");
  // Leading blanks are skipped and reading stops at the first character that is no digit, so "
  // 12ab" gives 12.
  EXPECT_EQ(r.record->tetdb, 12);
  EXPECT_EQ(header_file_bytes(*r.record).substr(17, 6), "000012");
  file.replace(17, 6, "xyz   ");
  // A count without digits reads as 0 and does not make the header fail.
  EXPECT_EQ(tbfej_bytes(file, "f").record->tetdb, 0);
  // Texts are cut or filled to their widths.
  fej_record fej = *r.record;
  fej.texts[0] = "QZ";
  fej.texts[9] = "0123";
  const std::string built = header_file_bytes(fej);
  EXPECT_EQ(built.size(), 54u);
  EXPECT_EQ(built.substr(0, 4), "QZ  ");
  // "0123" is cut to the two characters of the last field, so the line end stays in place.
  EXPECT_EQ(built.substr(49, 5), "01\r\n\x1a");
}

TEST(CheckData, ASingleEndByteIsAnEmptyFile) {
  for (bool six : {false, true}) {
    // The last argument chooses the layout: true for records of 400 characters, false for 382. An
    // empty file must read the same in both.
    const data_read r = tbfor_bytes(fund_fixture("frg_empty_run.txt"), "f", six);
    EXPECT_TRUE(r.opened);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_FALSE(r.failure);
    EXPECT_EQ(ftsum(frg_layout(six), r.rows), Decimal(0));
  }
}

TEST(CheckData, DamageIsToldWithTheUnitAndMarkedByARow) {
  const std::string file = fund_fixture("frg382.txt");  // four records
  // Each record takes 382 characters and CR LF, 384 bytes in all. One end byte closes the file.
  ASSERT_EQ(file.size(), 4 * 384 + 1u);
  struct case_ {
    const char* what;
    std::string bytes;
    std::size_t unit;
  };
  // The unit is the first one that is not complete, counted from 1. Four whole records without an
  // end byte therefore blame unit 5, where the end byte should have been, and 484 bytes blame unit
  // 2.
  for (const case_& c : {
           case_{"last record without CR LF", file.substr(0, 3 * 384 + 382) + "\x1a", 4},
           case_{"no end byte", file.substr(0, 4 * 384), 5},
           case_{"cut in the second record", file.substr(0, 384 + 100), 2},
           case_{"nothing at all", "", 1},
       }) {
    SCOPED_TRACE(c.what);
    const data_read r = tbfor_bytes(c.bytes, "/x/Frg03401.txt", false);
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->text, "Olvasási hiba !" + damage);
    EXPECT_EQ(r.failure->title, "Hibás rekord:" + std::string(5, ' ') + std::to_string(c.unit));
    EXPECT_EQ(r.failure->icon, mb_icon::exclamation);
    EXPECT_EQ(r.damaged_unit, c.unit);
    // The intact records before the damage are kept, and one marker row follows them. With damage
    // in unit 4 that is three records and the marker.
    ASSERT_EQ(r.rows.size(), c.unit);
    const data_layout& l = frg_layout(false);
    const std::string& marker = r.rows.back();
    // The marker spells its message across the first three date fields, eight characters each, in
    // code page 1250, where 0xE1 is "á".
    EXPECT_EQ(field(l, marker, "FDAT"), "Hib\xE1s   ");
    EXPECT_EQ(field(l, marker, "BDAT"), "rekord: ");
    EXPECT_EQ(field(l, marker, "KDAT"), "     " + std::to_string(c.unit) + "  ");
    // After the three fields, 24 characters in all, the marker is blank.
    EXPECT_EQ(marker.find_first_not_of(' ', 24), std::string::npos);
    // Written as i + 1 < size so that the marker row, the last one, is left out. Rows are compared
    // without their CR LF.
    for (std::size_t i = 0; i + 1 < r.rows.size(); ++i)
      EXPECT_EQ(r.rows[i], file.substr(i * 384, 382));
  }
}

TEST(CheckData, MissingAndUnreadableFiles) {
  balnex::testing::temp_folder dir;
  const fs::path missing = dir / "FRG03401.TXT";
  data_read r = tbfor(missing, false);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.failure->text, "Hiányzik az " + missing.string() + " állomány!");
  const fs::path folder = dir.folder("FRG03402.TXT");
  r = tbfor(folder, true);
  // Not opened is a different outcome from opened but damaged: here no rows were read at all.
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.failure->text, "A " + folder.string() + " állományt nem lehet megnyitni !");
  EXPECT_EQ(r.failure->title, "Hiba");
}

TEST(CheckData, APipeOrADeviceIsNotReadNorWaitedOn) {
  balnex::testing::temp_folder dir;
  const fs::path pipe = dir / "FRG03401.TXT";
  // Opening a pipe for reading normally waits for a writer. With none, a reader that did not check
  // the file type first would hang this test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // nobody writes into it
  EXPECT_EQ(tbfor(pipe, false).failure->text, "A " + pipe.string() + " állományt nem lehet megnyitni !");
  EXPECT_EQ(tbfej(pipe).failure->text, "A " + pipe.string() + " állományt nem lehet megnyitni!");
  // This device never ends, so reading it to the end would not finish either.
  EXPECT_FALSE(tbfor("/dev/zero", false).opened);
  // A name with wildcards is the one file it names, nothing else.
  dir.file("FRG03402.TXT", "\x1a");
  // As a pattern the name would match the file just made. Taken literally it names no file.
  EXPECT_FALSE(tbfor(dir / "FRG0340?.TXT", false).opened);
}

TEST(CheckData, ReadingLeavesTheFileAsItWas) {
  balnex::testing::temp_folder dir;
  // With units of 402 bytes, 1000 bytes end inside the third record, so the reader takes its
  // damage path.
  const std::string damaged = fund_fixture("frg400.txt").substr(0, 1000);
  const fs::path path = dir.file("FRG03401.TXT", damaged);
  const auto stamp = fs::last_write_time(path);
  EXPECT_TRUE(tbfor(path, true).damaged_unit);
  EXPECT_TRUE(tbfej(dir.file("FEJ03401.TXT", "short")).failure);
  // Both the contents and the time stamp are compared, because rewriting the same bytes would show
  // up only in the stamp.
  EXPECT_EQ(bytes_of(path), damaged);
  EXPECT_EQ(fs::last_write_time(path), stamp);
  EXPECT_EQ(bytes_of(dir / "FEJ03401.TXT"), "short");
}

TEST(CheckData, TheFourHundredLayoutReadsFarAt212AndTbarAt224) {
  const data_layout& l = frg_layout(true);
  EXPECT_EQ(l.fields[l.field("FAR")].at + 1, 212u);
  EXPECT_EQ(l.fields[l.field("TBAR")].at + 1, 224u);
  // 400 characters and CR LF.
  EXPECT_EQ(l.unit(), 402u);
  const data_layout& old = frg_layout(false);
  EXPECT_EQ(old.fields[old.field("FAR")].at + 1, 195u);
  EXPECT_EQ(old.unit(), 384u);
  // A row is cut at those places.
  std::string rec(400, '0');
  // Offset 211 is column 212. The field is 12 wide, so the next one starts directly behind it at
  // 223.
  rec.replace(211, 12, "     1500.00");
  rec.replace(223, 12, "     1200.00");
  const data_read r = tbfor_bytes(rec + "\r\n\x1a", "f", true);
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(field(l, r.rows[0], "FAR"), "     1500.00");
  EXPECT_EQ(field(l, r.rows[0], "TBAR"), "     1200.00");
  EXPECT_EQ(l.fields.front().name, "FDAT");
  EXPECT_EQ(l.fields[9].name, "VENYAZON");
  EXPECT_EQ(l.fields[30].name, "TAJ");
}

TEST(CheckData, TheSupportTotalLeavesOutIdentifiersBeginningWith99) {
  const data_layout& l = frg_layout(false);
  const std::vector<std::string> rows = {
      record(l, {{"VENYAZON", "123401234567890123"}, {"TBFT", "     1000.00"}}),
      record(l, {{"VENYAZON", "993401234567890123"}, {"TBFT", "     5000.00"}}),
      record(l, {{"VENYAZON", "912345678901234567"}, {"TBFT", "      -25.50"}}),
      record(l, {{"VENYAZON", "199"}, {"TBFT", "  1.5x"}}),
  };
  // 1000 - 25.50 + 1.5 = 976. The second row is left out. "91..." and "199" stay in, because only
  // a leading 99 excludes a row, and "1.5x" counts up to the x.
  EXPECT_EQ(ftsum(l, rows), *Decimal::parse("976"));
  EXPECT_EQ(ftsum(l, rows)->to_screen(2), "976,00");
  // Beyond a Decimal: told, not wrapped.
  const std::vector<std::string> huge(20, record(l, {{"TBFT", "999999999999"}}));
  // Each amount fits by itself, but twenty of them come to about 2 * 10^13, more than the 9.2 *
  // 10^12 a Decimal can hold. The result is then empty.
  EXPECT_FALSE(ftsum(l, huge));
}

TEST(CheckData, NumbersReadAsTheOldProgramReadThem) {
  // Unlike Decimal::parse, this reading stops quietly at the first character that does not fit. A
  // comma ends the number, so "1,5" is 1, and the seventh decimal is cut off instead of rounded.
  for (const auto& [text, millionths] : {std::pair<const char*, long long>{"      182.50", 182'500'000},
                                         {"     -1.000000", -1'000'000},
                                         {"-1.5x", -1'500'000},
                                         {"+7", 7'000'000},
                                         {"1,5", 1'000'000},
                                         {"abc", 0},
                                         {"", 0},
                                         {"0.1234567", 123'456}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(static_cast<long long>(val_units(text)), millionths);
  }
}

TEST(CheckData, TheVolumeOffsetComesFromTheName) {
  // The two digits after the sixth character are the volume number, and the offset is one less:
  // "10" gives 9. A volume of 00, or a name without those digits, gives 0 and never a negative
  // offset.
  for (const auto& [name, offset] : {std::pair<const char*, int>{"Frg03401.txt", 0},
                                     {"/a/b/FRG03402.TXT", 1},
                                     {"Frg03410.Txt", 9},
                                     {"FRG03400.TXT", 0},
                                     {"FRGxx.txt", 0},
                                     {"FRG03403", 2},
                                     {"F", 0}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(lemdb(name), offset);
  }
}

TEST(CheckChoice, NamesBeginningWithFejOrFrgAreFundFiles) {
  // The file name decides, in any case and with any ending. A folder called FEJ does not count.
  for (const auto& [name, kind] :
       {std::pair<const char*, std::optional<fund_file_kind>>{"Fej.txt", fund_file_kind::header},
        {"/tbfelad/FEJ03401.TXT", fund_file_kind::header},
        {"fejmod.txt", fund_file_kind::header},
        {"Frg03401.txt", fund_file_kind::data},
        {"frg.dat", fund_file_kind::data},
        {"Adat.txt", std::nullopt},
        {"FE.txt", std::nullopt},
        {"/FEJ/x.txt", std::nullopt}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fund_file_kind_of(name), kind);
  }
  EXPECT_EQ(period_label("/x/Frg03401.txt"), "03. hónap / 4.dekád");
  EXPECT_EQ(period_label("FEJ11301.TXT"), "11. hónap / 3.dekád");
  // The label is cut by position without checking for digits: characters 4 and 5 are the month and
  // 6 the period, so "Fej.txt" gives ".t" and "x". A name that is too short leaves the parts
  // empty.
  EXPECT_EQ(period_label("Fej.txt"), ".t. hónap / x.dekád");
  EXPECT_EQ(period_label("Fej"), ". hónap / .dekád");
}

TEST(CheckChoice, ADisketteIsARemovableDriveA) {
  balnex::testing::temp_folder dir;
  const fs::path a = dir.folder("floppy");
  const fs::path file = dir.file("floppy/FRG03402.TXT", "\x1a");
  platform::drive_table drives;
  EXPECT_FALSE(on_diskette_a(drives, file));
  // A folder stands in for the root of drive A, so no real drive is needed.
  drives.set('A', {platform::drive_kind::removable, a});
  EXPECT_TRUE(on_diskette_a(drives, file));
  // This file lies beside the mapped folder, not in it.
  EXPECT_FALSE(on_diskette_a(drives, dir.file("FRG03402.TXT", "\x1a")));
  // Same path, but the drive must also be removable.
  drives.set('A', {platform::drive_kind::fixed, a});
  EXPECT_FALSE(on_diskette_a(drives, file));
}

TEST(CheckLineNumber, OnADisketteNumbersCountOverAllVolumes) {
  struct case_ {
    std::int64_t typed, rows;
    bool diskette;
    int lemdb;
    std::optional<std::int64_t> row;
  };
  // One volume accounts for 3600 lines. On a diskette the row is typed - 3600 * lemdb, so 3601 on
  // the second volume is row 1, while 3600 gives 0 and is refused. Off a diskette the offset is
  // ignored, and 3601 is simply beyond the ten rows.
  for (const case_& c : {case_{1, 10, false, 0, 1}, case_{10, 10, false, 0, 10},
                         case_{0, 10, false, 0, std::nullopt}, case_{11, 10, false, 0, std::nullopt},
                         case_{3601, 10, false, 1, std::nullopt}, case_{3601, 10, true, 1, 1},
                         case_{3610, 10, true, 1, 10}, case_{3600, 10, true, 1, std::nullopt},
                         case_{3611, 10, true, 1, std::nullopt}, case_{5, 10, true, 0, 5},
                         case_{1, 0, false, 0, std::nullopt}}) {
    SCOPED_TRACE(std::to_string(c.typed) + " of " + std::to_string(c.rows));
    EXPECT_EQ(row_of_line(c.typed, c.rows, c.diskette, c.lemdb), c.row);
  }
  EXPECT_EQ(line_not_on_disk().text, "A megadott sorszámú tétel nem található a lemezen !");
}

}  // namespace
}  // namespace balnex::settlement::check
