// Files written by the settlement's own file writer read back by the data
// check field for field, in both layouts; edited rows written back and
// read again; the read-back tables hold what was loaded.
#include <gtest/gtest.h>

#include "check_test_support.h"
#include "sample_prescriptions.h"
#include "settlement/check/check_layouts.h"
#include "settlement/check/check_tables.h"
#include "settlement/check/data_file.h"
#include "settlement/check/file_rewrite.h"
#include "settlement/check/frg_rows.h"
#include "settlement/check/header_file.h"
#include "settlement/fund_files.h"
#include "settlement/header_record.h"
#include "settlement/line_builder.h"
#include "store/table/schema.h"
#include "store/table/table.h"

namespace balnex::settlement::check {
namespace {

using check_testing::bytes_of;
namespace fs = std::filesystem;

// Sends sample data through the settlement's writer and the data check's reader and compares both
// ends. Sample prescriptions become lines, the lines go into a work table, write_table_file turns
// the table into a fund file, and tbfor or tbfej reads it back. From there the rows are compared,
// edited through frg_rows and rewritten, or stored in the read-back tables. A flag selects the 382
// or 400 character layout, and it has to be the same for building, reading and looking up fields.
store::table work_table(const fs::path& folder, const std::string& name) {
  return store::table::create(store::posix_vfs(), folder / (name + ".dbf"),
                              store::table_definition(name).fields);
}

// The sample prescriptions' lines, as the run builds and stores them.
std::vector<settlement_line> settle(store::table& tbforg, bool pecset6) {
  // One set of counters and totals serves all three prescriptions, as within a single run.
  run_counters counters;
  vat_totals totals;
  std::vector<settlement_line> all;
  for (const prescription& rx : {testing::normal_with_reversal(), testing::foreign_public_care(),
                                 testing::withdrawal()})
    for (const settlement_line& line : build_lines(rx, testing::march_2024(pecset6), counters, totals)) {
      // Table and returned vector are filled in the same order, so row i of the file can be
      // compared with line i.
      store_line(tbforg, line);
      all.push_back(line);
    }
  return all;
}

TEST(CheckRoundTrip, DataFilesOfTheRunReadBackFieldForField) {
  balnex::testing::temp_folder dir;
  for (bool six : {false, true}) {
    SCOPED_TRACE(six ? "400" : "382");
    store::table tbforg = work_table(dir.path(), six ? "tbforg6" : "tbforg");
    const std::vector<settlement_line> lines = settle(tbforg, six);
    // Without any lines the comparison loops below would pass without checking anything.
    ASSERT_FALSE(lines.empty());
    const fs::path file = dir / (six ? "FRG03401.TXT" : "Frg03401.txt");
    write_table_file(file, tbforg);

    const data_read r = tbfor(file, six);
    ASSERT_TRUE(r.opened);
    EXPECT_FALSE(r.failure);
    ASSERT_EQ(r.rows.size(), lines.size());
    const data_layout& l = frg_layout(six);
    // The loop casts a layout index to line_field, which needs both lists to have the same length
    // and order.
    ASSERT_EQ(l.fields.size(), line_field_count);
    for (std::size_t row = 0; row < lines.size(); ++row)
      for (std::size_t f = 0; f < line_field_count; ++f) {
        const field_place& p = l.fields[f];
        // Whole field widths are compared, padding included.
        EXPECT_EQ(r.rows[row].substr(p.at, p.width), lines[row][static_cast<line_field>(f)])
            << "row " << row << " field " << p.name;
      }
    // Unchanged rows build the file again byte for byte.
    EXPECT_EQ(data_file_bytes(l, r.rows), bytes_of(file));
    // The support total is the lines' TBFT (no identifier begins with 99).
    Decimal tbft;
    for (const settlement_line& line : lines)
      tbft += *Decimal::parse(line[line_field::tbft]);
    // ftsum gives an optional, so a missing total fails here as well as a wrong one.
    EXPECT_EQ(ftsum(l, r.rows), tbft);
  }
}

TEST(CheckRoundTrip, TheRunsHeaderReadsBackAndSavesToTheSameBytes) {
  balnex::testing::temp_folder dir;
  store::table header_table = work_table(dir.path(), "tbfej");
  make_header_record(header_table, {"QZ71", "02.00", "204749", 2, 3601, testing::ymd(2024, 3, 1),
                             testing::ymd(2024, 3, 31), 12, "01"});
  const fs::path file = dir / "Fej.txt";
  write_table_file(file, header_table);
  const std::string written = bytes_of(file);
  ASSERT_EQ(written.size(), 54u);

  header_read r = tbfej(file);
  ASSERT_TRUE(r.record);
  // 204749 is split into 20 and 4749, and 2 becomes 02. The sixth text stays empty because the
  // count 3601 comes back as a number in tetdb; header_file_bytes has to put it back for the bytes
  // to match.
  const std::array<std::string, header_field_count> expected = {
      "QZ71", "02.00", "20", "4749", "02", "", "20240301", "20240331", "0000000012", "01"};
  EXPECT_EQ(r.record->texts, expected);
  EXPECT_EQ(r.record->tetdb, 3601);

  const fs::path program = dir.folder("program");
  const rewrite_result saved =
      rewrite_fund_file(file, program, header_scratch_name, header_file_bytes(*r.record));
  EXPECT_EQ(saved.outcome, rewrite_outcome::replaced);
  EXPECT_EQ(bytes_of(file), written);
  EXPECT_EQ(bytes_of(program / "fejmod.txt"), written);
}

TEST(CheckRoundTrip, AnEditedGridSavedAndReadAgainGivesTheEditedValues) {
  balnex::testing::temp_folder dir;
  for (bool six : {false, true}) {
    SCOPED_TRACE(six ? "400" : "382");
    store::table tbforg = work_table(dir.path(), six ? "tbforg6" : "tbforg");
    settle(tbforg, six);
    const fs::path file = dir / "FRG03401.TXT";
    write_table_file(file, tbforg);
    const data_layout& l = frg_layout(six);
    frg_rows rows(l, tbfor(file, six).rows);
    const int tbft = static_cast<int>(l.field("TBFT"));
    const int taj = static_cast<int>(l.field("TAJ"));
    const int pecset = static_cast<int>(l.field("PECSET"));
    rows.set_field_text(1, tbft, "999.5");
    // Twelve characters but sixteen bytes in UTF-8, as four letters are accented. The rewrite
    // accepts this only if padding counts characters and the file spends one byte on each.
    rows.set_field_text(2, taj, "348ÁRVÍZTŰRŐ");
    rows.set_field_text(0, pecset, "123456789012");  // longer than the field: cut
    const std::string before_row3 = rows.rows()[3];
    // Setting a field to its own text must not shift its padding; the row copied above is compared
    // after the reread.
    rows.set_field_text(3, tbft, rows.field_text(3, tbft));  // given back as it was

    const fs::path program = dir.folder("program");
    EXPECT_EQ(rewrite_fund_file(file, program, data_scratch_name, data_file_bytes(l, rows.rows()))
                  .outcome,
              rewrite_outcome::replaced);
    const data_read again = tbfor(file, six);
    ASSERT_FALSE(again.failure);
    frg_rows read(l, again.rows);
    // A number is set to the right: seven spaces and five characters fill the width of 12.
    EXPECT_EQ(read.field_text(1, tbft), "       999.5");
    EXPECT_EQ(read.cell_text(1, tbft), "999.5");
    EXPECT_EQ(read.field_text(2, taj), "348ÁRVÍZTŰRŐ" + std::string(25 - 12, ' '));
    // Twelve digits are cut to the field's width, 9 in the 400 layout and 7 in the 382 one.
    EXPECT_EQ(read.field_text(0, pecset), six ? "123456789" : "1234567");
    EXPECT_EQ(read.rows()[3], before_row3);
    EXPECT_EQ(ftsum(l, read.rows()), ftsum(l, rows.rows()));
  }
}

TEST(CheckRoundTrip, TheReadBackTablesHoldTheLoadedRows) {
  balnex::testing::temp_folder dir;
  const std::string file = testing::fixture("frg400.txt");
  // 2 * 402 + 10 is 814 bytes: two whole units of 400 characters plus two bytes, then ten bytes of
  // a third. That gives two rows and the marker row.
  const data_read r = tbfor_bytes(file.substr(0, 2 * 402 + 10), "f", true);  // damaged: marker row
  ASSERT_EQ(r.rows.size(), 3u);
  store::table old_rows = work_table(dir.path(), "xtbforg");
  old_rows.append_blank();  // from an earlier check: replaced
  store_check_rows(store::posix_vfs(), dir.path(), frg_layout(true), r.rows);
  store::table t382 = store::table::open(store::posix_vfs(), dir / "xtbforg.dbf");
  // The rows are of the 400 layout, yet the table of the 382 layout is emptied too, so no rows of
  // an earlier check remain in it.
  EXPECT_EQ(t382.record_count(), 0u);
  store::table t400 = store::table::open(store::posix_vfs(), dir / "xtbforg6.dbf");
  ASSERT_EQ(t400.record_count(), 3u);
  for (std::uint32_t i = 1; i <= 3; ++i)
    EXPECT_EQ(t400.record(i).bytes().substr(1), r.rows[i - 1]);
  EXPECT_EQ(t400.record(3).text_trimmed("BDAT"), "rekord:");
  EXPECT_EQ(t400.record(1).text_trimmed("VENYAZON"), "123401234567890123");
}

}  // namespace
}  // namespace balnex::settlement::check
