/*
 * Settles sample prescriptions into work tables and compares the text made from those tables with
 * fixture files, byte for byte. file_bytes returns the text in memory and write_table_file streams
 * the same text to disk, so the one serves as the measure for the other. Further tests cover the
 * choice of records by skip and count, deleted records, refused tables, and what a failed or
 * disturbed write leaves in the folder.
 */
#include "settlement/fund_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/atomic_file.h"
#include "sample_prescriptions.h"
#include "settlement/header_record.h"
#include "settlement/settlement_line.h"
#include "store/table/schema.h"
#include "store/table/table.h"
#include "support/file_size_limit.h"

namespace balnex::settlement {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The name chooses both the file and the field layout, so it has to be one that the schema knows.
store::table work_table(const fs::path& folder, const std::string& name) {
  return store::table::create(store::posix_vfs(), folder / (name + ".dbf"),
                              store::table_definition(name).fields);
}

// The lines of the three sample prescriptions, stored as the run stores them.
void settle_samples(store::table& tbforg, bool pecset6) {
  // Shared by the three prescriptions, because build_lines adds to them from call to call as in
  // one run.
  run_counters counters;
  vat_totals totals;
  for (const prescription& rx : {normal_with_reversal(), foreign_public_care(), withdrawal()})
    for (const settlement_line& line : build_lines(rx, march_2024(pecset6), counters, totals))
      store_line(tbforg, line);
}

header_values march_header(std::size_t records, std::string afakor) {
  return {"QZ71",           "02.00", "204749",         1, records, ymd(2024, 3, 1),
          ymd(2024, 3, 31), 12,      std::move(afakor)};
}

TEST(FundFiles, DataFileMatchesTheFundLayoutByteForByte) {
  temp_folder dir;
  // Table name and flag belong together: tbforg takes the lines built without pecset6, tbforg6
  // those built with it.
  for (const auto& [table_name, pecset6, expected] :
       {std::tuple{"tbforg", false, "frg382.txt"}, std::tuple{"tbforg6", true, "frg400.txt"}}) {
    SCOPED_TRACE(table_name);
    store::table tbforg = work_table(dir.path(), table_name);
    settle_samples(tbforg, pecset6);
    // Two lines come from the first prescription, whose quantity-0 item gives none, and one from
    // each of the other two.
    EXPECT_EQ(live_records(tbforg), 4u);
    EXPECT_EQ(file_bytes(tbforg), fixture(expected));
  }
}

TEST(FundFiles, HeaderFileIsOneRecordOf51Characters) {
  temp_folder dir;
  store::table tbfej = work_table(dir.path(), "tbfej");
  make_header_record(tbfej, march_header(7, "01"));  // replaced by the next one
  make_header_record(tbfej, march_header(4, "00"));
  // Were the second record added instead of replacing the first, the text would hold two records
  // and miss the fixture. One record makes 54 bytes: 51 characters, CR LF and the end byte.
  EXPECT_EQ(file_bytes(tbfej), fixture("fej.txt"));
}

TEST(FundFiles, RunWithoutLinesGivesAnEmptyDataFile) {
  temp_folder dir;
  store::table tbforg = work_table(dir.path(), "tbforg6");
  store::table tbfej = work_table(dir.path(), "tbfej");
  // The count is taken from the empty table, so the header announces 0 records while still being
  // written itself.
  make_header_record(tbfej, march_header(live_records(tbforg), "01"));
  EXPECT_EQ(file_bytes(tbfej), fixture("fej_empty_run.txt"));
  EXPECT_EQ(file_bytes(tbforg), fixture("frg_empty_run.txt"));
}

TEST(FundFiles, DeletedRecordsAndVolumesSplitTheRecords) {
  temp_folder dir;
  store::table tbforg = work_table(dir.path(), "tbforg");
  settle_samples(tbforg, false);
  const std::string all = fixture("frg382.txt");
  // 382 characters of the record plus CR LF.
  const std::size_t rec = 384;
  // The arguments are records to skip and records to take: 1 and 2 give bytes 384 to 1151 of the
  // full text, closed by an end byte of their own.
  EXPECT_EQ(file_bytes(tbforg, 1, 2), all.substr(rec, 2 * rec) + '\x1a');
  // Skipping all four records is no error and leaves the end byte alone.
  EXPECT_EQ(file_bytes(tbforg, 4), std::string(1, '\x1a'));
  tbforg.delete_record(2);
  // Record numbers start at 1, so record 2 is bytes 384 to 767. The end byte needs no adding, as
  // the tail of the fixture text already has it.
  EXPECT_EQ(file_bytes(tbforg), all.substr(0, rec) + all.substr(2 * rec));
}

TEST(FundFiles, VolumesOfDisketteA) {
  // Even a run without records takes one volume. The 3601st record opens a second one, but without
  // the diskette flag 9000 records stay in one.
  EXPECT_EQ(volume_count(0, true), 1);
  EXPECT_EQ(volume_count(3600, true), 1);
  EXPECT_EQ(volume_count(3601, true), 2);
  EXPECT_EQ(volume_count(9000, false), 1);
}

TEST(FundFiles, OtherTablesAreRefused) {
  temp_folder dir;
  store::table tbhiba = work_table(dir.path(), "tbhiba");
  EXPECT_THROW((void)file_bytes(tbhiba), std::invalid_argument);
}

// Both writers of the fund's files, the one from bytes and the one
// streaming a table.
std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> fund_file_writers(
    store::table& tbforg) {
  // The second writer keeps a reference to tbforg, so the table must outlive the returned list.
  return {{"bytes", [](const fs::path& p) { platform::write_file_atomically(p, "new\x1a"); }},
          {"table", [&tbforg](const fs::path& p) { write_table_file(p, tbforg); }}};
}

// The writers once used "<name>.tmp": a link planted there is not followed
// and a file another writer is filling there is left alone.
TEST(FundFiles, TheOldFixedTemporaryNameIsNeitherFollowedNorTaken) {
  temp_folder dir;
  store::table tbforg = work_table(dir.path(), "tbforg");
  for (const auto& [name, write] : fund_file_writers(tbforg)) {
    SCOPED_TRACE(name);
    // A folder for each writer keeps the files of one round out of the other's checks.
    const fs::path folder = dir.path() / name;
    fs::create_directories(folder);
    const fs::path victim = folder / "victim.txt", linked = folder / "Frg03401.txt",
                   other = folder / "Fej.txt";
    std::ofstream(victim) << "not for the fund";
    fs::create_symlink(victim, folder / "Frg03401.txt.tmp");
    std::ofstream(folder / "Fej.txt.tmp") << "half of another writer's file";

    write(linked);
    write(other);
    EXPECT_EQ(read_file(victim), "not for the fund");
    EXPECT_TRUE(fs::is_symlink(folder / "Frg03401.txt.tmp"));
    // Had the writer renamed the link into place, the target would now be a link itself.
    EXPECT_FALSE(fs::is_symlink(linked));
    EXPECT_EQ(read_file(linked), read_file(other));
    EXPECT_EQ(read_file(folder / "Fej.txt.tmp"), "half of another writer's file");
  }
}

TEST(FundFiles, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  temp_folder dir;
  store::table tbforg = work_table(dir.path(), "tbforg");
  settle_samples(tbforg, false);
  for (const auto& [name, write] : fund_file_writers(tbforg)) {
    SCOPED_TRACE(name);
    const fs::path folder = dir.path() / name;
    fs::create_directories(folder);
    const fs::path target = folder / "Frg03401.txt";
    std::ofstream(target) << "last month";
    {
      // The text "new" with its end byte is 4 bytes, one more than the limit allows, and the
      // table's text is far longer, so both writers fail partway. The block ends the limit before
      // the checks.
      balnex::testing::file_size_limit full(3);
      EXPECT_THROW(write(target), std::system_error);
    }
    EXPECT_EQ(read_file(target), "last month");
    // The single entry is the old target; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
  }
}

TEST(FundFiles, StreamedFileEqualsTheWholeText) {
  // Enough records for several of the writer's pieces and blocks, two deleted.
  temp_folder dir;
  store::table tbforg = work_table(dir.path(), "tbforg");
  run_counters counters;
  vat_totals totals;
  line_store lines(tbforg);
  const std::vector<settlement_line> sample =
      build_lines(normal_with_reversal(), march_2024(false), counters, totals);
  // The sample gives two lines, so 12,500 rounds reach the 25,000 records.
  while (tbforg.record_count_with_deleted() < 25'000)
    for (const settlement_line& line : sample) lines.append(line);
  tbforg.delete_record(7);
  tbforg.delete_record(9'000);  // in a later block of the reader
  // The expected text is put together record by record, independently of the writer. The first
  // byte of a stored record is its deletion flag, which is not part of the fund's text, so
  // substr(1) leaves it out.
  std::string expected;
  for (std::uint32_t recno = 1; recno <= tbforg.record_count_with_deleted(); ++recno)
    if (const store::record_view r = tbforg.record(recno); !r.deleted())
      expected.append(r.bytes().substr(1)).append("\r\n");
  EXPECT_EQ(file_bytes(tbforg), expected + '\x1a');
  const fs::path target = dir.path() / "Frg03401.txt";
  write_table_file(target, tbforg);
  EXPECT_EQ(read_file(target), file_bytes(tbforg));
  // Writes over the long file with just two records, 769 bytes; nothing of the earlier content may
  // remain behind them.
  write_table_file(target, tbforg, 3, 2);
  EXPECT_EQ(read_file(target), file_bytes(tbforg, 3, 2));

  store::table tbhiba = work_table(dir.path(), "tbhiba");
  // The table is refused before a file is created, as the two checks below show.
  EXPECT_THROW(write_table_file(dir.path() / "x.txt", tbhiba), std::invalid_argument);
  EXPECT_FALSE(fs::exists(dir.path() / "x.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "x.txt.tmp"));
}

}  // namespace
}  // namespace balnex::settlement
