/*
 * Stores sample prescriptions in real table files in a temporary folder and checks that both
 * prescription readers rebuild them. The writing helpers append header, item and occasion rows,
 * and the readers get a header's record number and gather the rest by serial and code. Results are
 * compared mainly through build_lines, so what counts is that the same settlement lines come out.
 * The indexed reader works on files that the plain tables have written, and those tables must be
 * closed before the files are opened again.
 */
#include "settlement/prescription_reader.h"

#include <gtest/gtest.h>

#include "sample_prescriptions.h"
#include "store/table/schema.h"
#include "store/table/table.h"
#include "store/table/table_files.h"

namespace balnex::settlement {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Holds the three new, empty tables of a test. The folder must outlive them, which is why each
// test declares its temp_folder first.
struct tables {
  explicit tables(const fs::path& dir)
      : forg(open(dir, "forg")), forgtet(open(dir, "forgtet")), forgdat(open(dir, "forgdat")) {}
  // Creates the file, despite the name, and passes on only the field list of the definition.
  static store::table open(const fs::path& dir, const std::string& name) {
    return store::table::create(store::posix_vfs(), dir / (name + ".dbf"),
                                store::table_definition(name).fields);
  }
  store::table forg, forgtet, forgdat;
};

// Returns the record number, which is the key the readers are called with. The columns for datum,
// folytat and jnodatv are not written and keep what new_record puts there.
std::uint32_t write_header(store::table& forg, const rx_header& h) {
  store::record_buffer r = forg.new_record();
  r.set_text("sorszam", h.sorszam);
  r.set_text("orvos", h.orvos);
  r.set_text("pecset", h.pecset);
  r.set_date("fdat", h.fdat);
  r.set_date("bdat", h.bdat);
  r.set_date("szuldat", h.szuldat);
  r.set_text("taj", h.taj);
  r.set_text("kgyszam", h.kgyszam);
  r.set_text("bno", h.bno);
  r.set_text("antsz", h.antsz);
  r.set_text("naplo", h.naplo);
  r.set_number("jog", h.jog);
  r.set_text("korr", h.korr);
  r.set_text("forghely", h.forghely);
  r.set_text("orszag", h.orszag);
  r.set_text("nyomtip", h.nyomtip);
  r.set_text("szpecs", h.szpecs);
  r.set_text("szjdat", h.szjdat);
  r.set_text("hely", h.hely);
  return forg.append(r);
}

// The row is tied to its item by serial and code alone, so occasions of two items with the same
// code cannot be told apart once stored.
void write_occasion(store::table& forgdat, const std::string& sorszam, const std::string& cikk,
                    const rx_occasion& o) {
  store::record_buffer r = forgdat.new_record();
  r.set_text("sorszam", sorszam);
  r.set_text("cikk", cikk);
  r.set_date("kdat", o.kdat);
  r.set_number("far", o.far);
  r.set_number("tbar", o.tbar);
  r.set_number("tbft", o.tbft);
  r.set_number("kvaft", o.kvaft);
  r.set_text("tbsz", o.tbsz);
  r.set_text("afa", o.afa);
  forgdat.append(r);
}

// Rows go to the end of the tables, so the order of the calls decides how the rows of different
// serials interleave.
void write_items(tables& t, const prescription& rx) {
  for (const rx_item& item : rx.items) {
    store::record_buffer r = t.forgtet.new_record();
    r.set_text("sorszam", rx.header.sorszam);
    r.set_text("cikk", item.cikk);
    r.set_number("menny", item.menny);
    r.set_number("fmenny", item.fmenny);
    t.forgtet.append(r);
    for (const rx_occasion& o : item.occasions)
      write_occasion(t.forgdat, rx.header.sorszam, item.cikk, o);
  }
}

prescription expected_sample() {
  prescription expected = normal_with_reversal();
  expected.items[2].cikk = "211111140";
  // Gives the first item a second date, so that a reader has to collect more than one row for it.
  expected.items[0].occasions.push_back({ymd(2024, 3, 7), 1500, 1200, 1000, 0, "050", "27"});
  return expected;
}

// Two prescriptions whose rows interleave, with rows the settlement must
// not see; returns the record number of expected_sample() in forg.
std::uint32_t write_sample(tables& t) {
  const prescription expected = expected_sample();
  const prescription other = foreign_public_care();

  // The other header goes in first, so it is record 1 and the expected one record 2; the tests
  // rely on these numbers.
  write_header(t.forg, other.header);
  const std::uint32_t recno = write_header(t.forg, expected.header);
  write_items(t, other);
  write_items(t, expected);
  // Not settled: an undated row, a deleted row, a deleted item.
  write_occasion(t.forgdat, expected.header.sorszam, "211111120",
                 {Date{}, 1, 1, 1, 0, "050", "27"});
  write_occasion(t.forgdat, expected.header.sorszam, "211111120",
                 {ymd(2024, 3, 8), 1, 1, 1, 0, "050", "27"});
  // The count including deleted rows is the number of the last record, so this removes the row
  // appended just above.
  t.forgdat.delete_record(t.forgdat.record_count_with_deleted());
  // The item has no occasions, so the call adds a single row to forgtet, which is then deleted.
  write_items(t, {expected.header, {{"299999999", 1, 1, {}}}});
  t.forgtet.delete_record(t.forgtet.record_count_with_deleted());
  write_items(t, other);  // a second visit of the other serial, after the first one's rows
  return recno;
}

TEST(PrescriptionReader, ReadsItemsAndDatedOccasionsOfOneSerial) {
  temp_folder dir;
  tables t(dir.path());
  const prescription expected = expected_sample();
  const std::uint32_t recno = write_sample(t);

  prescription_reader reader(t.forgtet, t.forgdat);
  const prescription got = reader.read(t.forg, recno);
  ASSERT_EQ(got.items.size(), 3u);
  // The counts of 2, 1 and 1 leave no place for the undated or the deleted row.
  EXPECT_EQ(got.items[0].occasions.size(), 2u);
  EXPECT_EQ(got.items[1].occasions.size(), 1u);
  EXPECT_EQ(got.items[2].occasions.size(), 1u);

  // Each side gets its own fresh counters and totals, since build_lines takes them along and both
  // sides must start equal.
  run_counters c1, c2;
  vat_totals v1, v2;
  EXPECT_EQ(build_lines(got, march_2024(true), c1, v1),
            build_lines(expected, march_2024(true), c2, v2));
  // The other serial was written twice, one item each time, with the expected rows in between;
  // both parts must be found.
  EXPECT_EQ(reader.read(t.forg, 1).items.size(), 2u);
}

// The listing reader's results are kept in memory and its tables closed at the end of the block;
// only then are the same files opened with their definitions for the indexed reader.
TEST(PrescriptionReader, IndexedReaderReadsTheSameAsTheListingReader) {
  temp_folder dir;
  std::vector<prescription> listed;
  {
    tables t(dir.path());
    write_sample(t);
    prescription_reader reader(t.forgtet, t.forgdat);
    for (std::uint32_t recno : {1u, 2u}) listed.push_back(reader.read(t.forg, recno));
  }
  auto open = [&](const std::string& name) {
    return store::open_table(store::posix_vfs(), dir.path() / (name + ".dbf"),
                             store::table_definition(name));
  };
  store::tagged_table forg = open("forg"), forgtet = open("forgtet"), forgdat = open("forgdat");
  indexed_prescription_reader reader(forgtet, forgdat);
  // Read in reverse order, so that a result cannot depend on where the previous read left off.
  for (std::uint32_t recno : {2u, 1u}) {
    const prescription got = reader.read(forg, recno);
    const prescription& want = listed[recno - 1];
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(got.items.size(), want.items.size()) << recno;
    run_counters c1, c2;
    vat_totals v1, v2;
    EXPECT_EQ(build_lines(got, march_2024(false), c1, v1),
              build_lines(want, march_2024(false), c2, v2));
    for (std::size_t i = 0; i < got.items.size(); ++i)
      EXPECT_EQ(got.items[i].occasions.size(), want.items[i].occasions.size());
  }
}

// Older data or an import may list one service twice; its occasion rows
// (joined to the items by serial and code) must not be settled under both.
TEST(PrescriptionReader, AnOccasionRowBelongsToOneItemOnly) {
  temp_folder dir;
  std::uint32_t recno = 0;
  {
    tables t(dir.path());
    prescription rx = normal_with_reversal();
    // Both items have the same code, with one treatment on 5 March and one on 6 March. On reading,
    // the first item takes both rows and the second is left empty.
    rx.items = {{"211111120", 1, 1, {{ymd(2024, 3, 5), 1500, 1200, 1000, 0, "050", "27"}}},
                {"211111120", 1, 1, {{ymd(2024, 3, 6), 1500, 1200, 1000, 0, "050", "27"}}}};
    recno = write_header(t.forg, rx.header);
    write_items(t, rx);
    // A dated row of a service the prescription does not list.
    write_occasion(t.forgdat, rx.header.sorszam, "299999999",
                   {ymd(2024, 3, 4), 1, 1, 1, 0, "050", "27"});
    prescription_reader reader(t.forgtet, t.forgdat);
    const prescription got = reader.read(t.forg, recno);
    ASSERT_EQ(got.items.size(), 2u);
    EXPECT_EQ(got.items[0].occasions.size(), 2u);
    EXPECT_TRUE(got.items[1].occasions.empty());
    run_counters c;
    vat_totals v;
    // Two lines for two occasions: the row of the unlisted service is not settled, and neither of
    // the others is settled twice.
    EXPECT_EQ(build_lines(got, march_2024(false), c, v).size(), 2u);
    // dated_rows keeps all three rows in stored order, including the unlisted service, whose date
    // of 4 March comes last although it is the earliest.
    ASSERT_EQ(got.dated_rows.size(), 3u);
    EXPECT_EQ(got.dated_rows[1].kdat, ymd(2024, 3, 6));
    EXPECT_EQ(got.dated_rows[2].cikk, "299999999");
  }
  auto open = [&](const std::string& name) {
    return store::open_table(store::posix_vfs(), dir.path() / (name + ".dbf"),
                             store::table_definition(name));
  };
  store::tagged_table forg = open("forg"), forgtet = open("forgtet"), forgdat = open("forgdat");
  indexed_prescription_reader reader(forgtet, forgdat);
  const prescription got = reader.read(forg, recno);
  EXPECT_EQ(got.items[0].occasions.size(), 2u);
  EXPECT_TRUE(got.items[1].occasions.empty());
  EXPECT_EQ(got.dated_rows.size(), 3u);
}

// No item row is written, and the reader must return the header with an empty list instead of
// failing.
TEST(PrescriptionReader, PrescriptionWithoutItems) {
  temp_folder dir;
  tables t(dir.path());
  const std::uint32_t recno = write_header(t.forg, withdrawal().header);
  prescription_reader reader(t.forgtet, t.forgdat);
  const prescription got = reader.read(t.forg, recno);
  EXPECT_TRUE(got.items.empty());
  EXPECT_EQ(got.header.korr, "44");
  EXPECT_EQ(got.header.jog, 1);
}

}  // namespace
}  // namespace balnex::settlement
