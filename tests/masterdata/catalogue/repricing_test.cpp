// Repricing: which services take the catalogue's prices of a date, and
// what happens to their two price sets.
#include "masterdata/catalogue/repricing.h"

#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "masterdata/catalogue/catalogue_tables.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::masterdata {
namespace {

using testing::catalogue_fixture;
using testing::price_row;
using testing::row;
using testing::ymd;

const Date old_date = ymd(2023, 1, 1);
const Date new_date = ymd(2024, 7, 1);

// The four services cover the cases of one run: two with an entry of the right date, one whose
// entry has another date and one without an entry.
class catalogue_repricing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names chosen so that repricing renames the first service to the end
    // of the name order.
    price_row a = row("110000010", "Aquatorna", 1000, 900, " 50", 500, "TAM", old_date, "torna");
    price_row b = row("110000020", "Bőrfürdő", 2000, 1800, " 70", 1400, " 27", old_date, "fürdő");
    price_row c = row("110000030", "Csillagfürdő", 3000, 3000, " 90", 2700, " 27", old_date);
    price_row d = row("110000040", "Dögönyöző", 4000, 4000, " 90", 3600, " 27", old_date);
    fx.add_services({a, b, c, d});
    // The category "más" differs from the service's "torna", so the test can show that repricing
    // leaves kisz alone.
    price_row ea = row("110000010", "Zuhanymasszázs", 1100, 1000, "100", 1100, " 27", new_date, "más");
    ea.rhon = ea.r90 = true;
    ea.r90ft = 990;
    ea.teljnev = "Zuhanymasszázs teljes neve";
    price_row eb = row("110000020", "Bőrfürdő", 2200, 2000, " 70", 1540, " 27", new_date);
    // Dated 2024-01-01 and not new_date. Its name and its price of 9999 would be noticed at once
    // if the entry were used.
    price_row ec = row("110000030", "Csillagfürdő új", 9999, 9999, " 90", 1, " 27", ymd(2024, 1, 1));
    fx.add_entries({ea, eb, ec});  // no entry for 110000040
    store::kinyit(fx.areas(), oep_table_path(fx.areas()), "oep", "cikk", true);
    // Opened in name order on purpose: renaming Aquatorna to Zuhanymasszázs moves the record to
    // the end while the run is going through that order.
    store::kinyit(fx.areas(), "cikkek", "cikkek", "cikknev", true);
  }
  repricing_result run(Date d) {
    return reprice(fx.areas(), fx.areas().area("cikkek"), fx.areas().area("oep"), d);
  }
  // Returns the work area's one pointer, not a copy. A second call moves it, so a reference kept
  // from the first call then reads the second record; finish with one service before asking for
  // the next.
  store::cursor& on(const char* code) {
    store::cursor& s = fx.areas().area("cikkek").pointer();
    s.set_order("cikk");
    EXPECT_TRUE(s.seek(code)) << code;
    return s;
  }
  // A field without a value gives -1, which none of the expected prices equals, instead of
  // dereferencing an empty result.
  static Decimal n(store::cursor& s, const char* f) { return s.number(f).value_or(Decimal(-1)); }
  catalogue_fixture fx;
};

TEST_F(catalogue_repricing, matching_entries_move_current_prices_into_the_old_set) {
  // The renamed service comes up again at the end of the name order; a count of 3 would mean it
  // was handled twice.
  EXPECT_EQ(run(new_date).repriced, 2u);  // a and b, though a moved in name order
  store::cursor& a = on("110000010");
  EXPECT_EQ(n(a, "rfar"), Decimal(1000));
  EXPECT_EQ(n(a, "rtbar"), Decimal(900));
  EXPECT_EQ(n(a, "rtbft"), Decimal(500));
  EXPECT_EQ(a.record().text("rtbsz"), " 50");
  EXPECT_EQ(a.record().text("rafa"), "TAM");
  EXPECT_EQ(n(a, "far"), Decimal(1100));
  // Repricing takes the entry's own tbar, 1000 beside a far of 1100, while take-over sets tbar
  // equal to far.
  EXPECT_EQ(n(a, "tbar"), Decimal(1000));
  EXPECT_EQ(n(a, "tbft"), Decimal(1100));
  EXPECT_EQ(n(a, "r90ft"), Decimal(990));
  EXPECT_EQ(a.text("tbsz"), "100");
  EXPECT_EQ(a.record().text("afa"), " 27");
  EXPECT_TRUE(a.logical("rhon"));
  EXPECT_TRUE(a.logical("r90"));
  EXPECT_FALSE(a.logical("rkgy"));
  EXPECT_EQ(*a.date("erv"), new_date);
  EXPECT_EQ(a.text("cikknev"), "Zuhanymasszázs");  // the name follows the catalogue
  EXPECT_EQ(a.text("teljnev"), "Zuhanymasszázs teljes neve");
  EXPECT_EQ(a.text("kisz"), "torna");  // the category does not

  store::cursor& b = on("110000020");
  EXPECT_EQ(n(b, "rfar"), Decimal(2000));
  EXPECT_EQ(n(b, "far"), Decimal(2200));
  EXPECT_EQ(*b.date("erv"), new_date);
  EXPECT_FALSE(fx.db().transactions().in_transaction());
}

TEST_F(catalogue_repricing, other_dates_and_missing_entries_leave_both_sets) {
  run(new_date);
  for (const char* code : {"110000030", "110000040"}) {
    store::cursor& s = on(code);
    // The fixture wrote both sets equal, so they can differ only if the run touched the service.
    EXPECT_EQ(n(s, "far"), n(s, "rfar")) << code;
    EXPECT_EQ(*s.date("erv"), old_date) << code;
  }
  EXPECT_EQ(n(on("110000030"), "far"), Decimal(3000));
  EXPECT_EQ(on("110000030").text("cikknev"), "Csillagfürdő");
}

TEST_F(catalogue_repricing, a_second_run_with_the_same_date_keeps_the_old_set) {
  run(new_date);
  // The services already carry this date, yet both still count as repriced. Moving the prices
  // again would put 1100 into rfar and lose the 1000.
  EXPECT_EQ(run(new_date).repriced, 2u);
  store::cursor& a = on("110000010");
  EXPECT_EQ(n(a, "rfar"), Decimal(1000));  // still the prices before the change
  EXPECT_EQ(n(a, "rtbft"), Decimal(500));
  EXPECT_EQ(a.record().text("rafa"), "TAM");
  EXPECT_EQ(n(a, "far"), Decimal(1100));
}

TEST_F(catalogue_repricing, a_date_without_entries_changes_nothing) {
  // No entry carries this date, so not one service matches and the prices stay.
  EXPECT_EQ(run(ymd(2030, 1, 1)).repriced, 0u);
  EXPECT_EQ(n(on("110000010"), "far"), Decimal(1000));
}

}  // namespace
}  // namespace balnex::masterdata
