// The rules that work on the tables: the code check of the edited record,
// the lookup's start, the take-over of a fund catalogue entry and the
// printed list's rows.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "masterdata/catalogue/catalogue_reports.h"
#include "masterdata/catalogue/catalogue_tables.h"
#include "masterdata/catalogue/code_check.h"
#include "masterdata/catalogue/service_search.h"
#include "masterdata/catalogue/service_takeover.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::masterdata {
namespace {

using testing::catalogue_fixture;
using testing::price_row;
using testing::row;
using testing::ymd;

// The codes rise while the names do not: in name order the list runs Cukorfürdő, Csoportos
// gyógytorna, the two Gyógymasszázs rows, Gyógyúszás, Súlyfürdő. The codes leave gaps, such as
// 110111125, for searches that must miss.
std::vector<price_row> sample_services() {
  return {row("110111111", "Gyógymasszázs egyéni", 3000, 3000),
          row("110111121", "Gyógymasszázs csoportos", 2000, 2000),
          row("110111131", "Gyógyúszás", 1500, 1500),
          row("110222220", "Cukorfürdő", 1000, 1000),
          row("110333330", "Csoportos gyógytorna", 1200, 1200),
          row("110444440", "Súlyfürdő", 1800, 1800)};
}

// Every test gets a new object and with it a new folder, so deletes and appends do not carry over.
class catalogue_services : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.add_services(sample_services());
    store::kinyit(fx.areas(), "cikkek", "cikkek", "cikk");
  }
  store::cursor& p() { return fx.areas().area("cikkek").pointer(); }
  // Switches the pointer to code order and leaves it so. A test that needs name order must set it
  // again afterwards.
  bool on(const char* code) {
    p().set_order("cikk");
    return p().seek(code);
  }
  catalogue_fixture fx;
};

TEST_F(catalogue_services, code_check_ignores_the_edited_record_and_code_prefixes) {
  ASSERT_TRUE(on("110111121"));
  const std::uint32_t edited = p().recno();
  EXPECT_FALSE(code_held_by_other(p(), "cikk", "cikk", "110111121"));  // its own code
  EXPECT_TRUE(code_held_by_other(p(), "cikk", "cikk", "110111111"));
  // Eight digits that begin 110111121 do not count as held. A seek alone would stop on the longer
  // code, as the search for "1102" does, so the check must compare the whole code.
  EXPECT_FALSE(code_held_by_other(p(), "cikk", "cikk", "11011112"));  // a prefix only
  EXPECT_FALSE(code_held_by_other(p(), "cikk", "cikk", "999999999"));
  // The check searches the same table but must come back to the edited record; otherwise the form
  // would go on to change another one.
  EXPECT_EQ(p().recno(), edited);
}

// The record being edited is now the appended blank one, so each code held by an existing record
// belongs to another.
TEST_F(catalogue_services, code_check_on_a_new_record_and_after_a_delete) {
  ASSERT_TRUE(on("110444440"));
  p().delete_record();
  p().append_blank();
  const std::uint32_t added = p().recno();
  EXPECT_TRUE(code_held_by_other(p(), "cikk", "cikk", "110111111"));
  EXPECT_FALSE(code_held_by_other(p(), "cikk", "cikk", "110444440"));  // deleted: free again
  EXPECT_EQ(p().recno(), added);
}

TEST_F(catalogue_services, lookup_with_a_code) {
  // Blanks around the code are dropped. A nine-digit code that exists is answered at once, without
  // a list.
  search_start s = position_lookup(p(), " 110111131 ");
  EXPECT_TRUE(s.answer_at_once);
  EXPECT_EQ(s.code, "110111131");
  EXPECT_EQ(p().text("cikk"), "110111131");

  s = position_lookup(p(), "110111125");  // not there: the next higher, list shown
  EXPECT_FALSE(s.answer_at_once);
  // A missing code still counts as a code, so the order stays by code and does not change to
  // names.
  EXPECT_EQ(p().order(), "cikk");
  EXPECT_EQ(p().text("cikk"), "110111131");

  // No code is higher than this one, so there is no next row to stop on.
  s = position_lookup(p(), "999999999");
  EXPECT_FALSE(s.answer_at_once);
  EXPECT_TRUE(p().eof());
}

TEST_F(catalogue_services, lookup_with_a_name) {
  // Hides testing::row inside this test; the table below holds these small cases and not price
  // rows.
  struct row {
    const char* typed;
    const char* lands_on;  // nullptr: end of the table
  };
  // Case does not matter, and the first row in name order wins: "GYÓGYM" stops on csoportos, while
  // "gyógym e" goes on to egyéni. Two blanks between the words count as one. "zz" sorts after the
  // last name and ends past the table.
  for (const row& r : {row{"gyógyú", "Gyógyúszás"},
                       row{"GYÓGYM", "Gyógymasszázs csoportos"},
                       // The first word is completed from the catalogue,
                       // then the rest is matched.
                       row{"gyógym e", "Gyógymasszázs egyéni"},
                       row{"gyógym  cs", "Gyógymasszázs csoportos"},
                       row{"cs", "Csoportos gyógytorna"},  // cs follows c
                       row{"11011", "Cukorfürdő"},  // not nine digits: a name, before every letter
                       row{"zz", nullptr}}) {
    const search_start s = position_lookup(p(), r.typed);
    EXPECT_FALSE(s.answer_at_once) << r.typed;
    EXPECT_EQ(p().order(), "cikknev") << r.typed;
    // The end of the table is tested before the name is read, so a search that runs too far
    // reports "<eof>" and the typed text.
    if (r.lands_on)
      EXPECT_EQ(p().eof() ? "<eof>" : p().text("cikknev"), r.lands_on) << r.typed;
    else
      EXPECT_TRUE(p().eof()) << r.typed;
  }
}

TEST_F(catalogue_services, search_box_seeks_in_the_current_order_only_with_a_text) {
  p().set_order("cikknev");
  seek_in_current_order(p(), "súly");
  EXPECT_EQ(p().text("cikknev"), "Súlyfürdő");
  // An empty text is no search: the pointer stays on Súlyfürdő instead of going to the first row.
  seek_in_current_order(p(), "");
  EXPECT_EQ(p().text("cikknev"), "Súlyfürdő");
  p().set_order("cikk");
  // The same function now searches codes, because it uses the order in force and does not judge
  // the text.
  seek_in_current_order(p(), "1102");
  EXPECT_EQ(p().text("cikk"), "110222220");
}

TEST_F(catalogue_services, report_rows_follow_the_pointer_order) {
  p().set_order("cikknev");
  ASSERT_TRUE(on("110444440"));
  // on() has just switched to code order. Setting name order again keeps the record, so the
  // pointer is on Súlyfürdő, the last row by name.
  p().set_order("cikknev");
  vector_report_rows rows = catalogue_report_rows(p());
  ASSERT_EQ(rows.row_count(), 6u);
  // The rows begin at the top of the order although the pointer was on the last one: the whole
  // table is read, not the rest of it.
  EXPECT_EQ(std::get<std::string>(rows.cell(0, 1)), "Cukorfürdő");
  EXPECT_EQ(std::get<std::string>(rows.cell(1, 1)), "Csoportos gyógytorna");
  EXPECT_EQ(std::get<std::string>(rows.cell(5, 1)), "Súlyfürdő");
  // The legal titles of a service without flags: five blanks, one for each flag.
  EXPECT_EQ(std::get<std::string>(rows.cell(0, 8)), "     ");
  EXPECT_EQ(p().text("cikk"), "110444440");  // the pointer stays
  const report_layout layout = service_report_layout("Fürdő", ymd(2024, 10, 25));
  EXPECT_EQ(layout.name, "cikkek");
  EXPECT_EQ(layout.columns.size(), 10u);
}

// ---- Taking a fund catalogue entry over ----

class catalogue_takeover : public ::testing::Test {
 protected:
  void SetUp() override {
    // Differs from the catalogue's entry of the same code in name, prices, class and date, so an
    // unwanted overwrite would show.
    fx.add_services({row("110111111", "Régi masszázs", 2500, 2400, " 50", 1200, "TAM",
                      ymd(2020, 1, 1))});
    price_row entry = row("110111111", "Gyógymasszázs", 3000, 2800, " 50", 1500, " 27", ymd(2024, 7, 1));
    price_row fresh = row("110555550", "Iszappakolás", 4000, 3500, "100", 3500, " 27", ymd(2024, 7, 1),
                          "pakolás");
    // Two flags set and the others clear, so that copied flags can be told from defaults.
    fresh.rkgy = fresh.r100 = true;
    fresh.r100ft = 4000;
    fresh.r90ft = 3600;
    fx.add_entries({entry, fresh});
    store::kinyit(fx.areas(), "cikkek", "cikkek", "cikk");
    store::kinyit(fx.areas(), oep_table_path(fx.areas()), "oep", "cikk");
  }
  store::cursor& services() { return fx.areas().area("cikkek").pointer(); }
  store::cursor& entries() { return fx.areas().area("oep").pointer(); }
  // Relies on the oep area still being in code order, as SetUp opened it. The seek uses EXPECT
  // because ASSERT works only in functions that return void.
  takeover_result take(const char* code) {
    EXPECT_TRUE(entries().seek(code));
    return take_over_entry(fx.areas(), entries(), fx.areas().area("cikkek"));
  }
  catalogue_fixture fx;
};

TEST_F(catalogue_takeover, new_service_has_equal_sets_and_tb_price_equal_to_consumer_price) {
  EXPECT_EQ(take("110555550"), takeover_result::added);
  // Take-over reads from the entry and writes to the services; the catalogue's pointer must not
  // move, or the window would jump to another entry.
  EXPECT_EQ(entries().text("cikk"), "110555550");  // the catalogue stays on the entry
  store::cursor& s = services();
  ASSERT_EQ(s.text("cikk"), "110555550");
  EXPECT_EQ(s.text("cikknev"), "Iszappakolás");
  EXPECT_EQ(s.text("teljnev"), "Iszappakolás (teljes)");
  EXPECT_EQ(s.text("kisz"), "pakolás");
  EXPECT_EQ(*s.number("far"), Decimal(4000));
  // The entry's own tbar is 3500, but the new service gets its far, 4000. The support amount keeps
  // the entry's 3500.
  EXPECT_EQ(*s.number("tbar"), Decimal(4000));
  EXPECT_EQ(*s.number("tbft"), Decimal(3500));
  EXPECT_EQ(s.text("tbsz"), "100");
  EXPECT_EQ(s.record().text("afa"), " 27");
  EXPECT_TRUE(s.logical("rkgy"));
  EXPECT_TRUE(s.logical("r100"));
  EXPECT_FALSE(s.logical("rhon"));
  EXPECT_EQ(*s.number("r100ft"), Decimal(4000));
  EXPECT_EQ(*s.date("erv"), ymd(2024, 7, 1));
  // A service just taken over has no earlier prices, so its old set repeats the current one,
  // including the 4000 in place of the entry's tbar.
  for (const char* f : {"rfar", "rtbar"}) EXPECT_EQ(*s.number(f), Decimal(4000)) << f;
  EXPECT_EQ(*s.number("rtbft"), Decimal(3500));
  EXPECT_EQ(*s.number("rr100ft"), Decimal(4000));
  EXPECT_EQ(*s.number("rr90ft"), Decimal(3600));
  EXPECT_EQ(s.record().text("rtbsz"), "100");
  EXPECT_EQ(s.record().text("rafa"), " 27");
  // The transaction must be finished on return, so that the next operation starts without one
  // open.
  EXPECT_FALSE(fx.db().transactions().in_transaction());
}

TEST_F(catalogue_takeover, existing_code_changes_nothing_and_a_deleted_one_is_taken_again) {
  EXPECT_EQ(take("110111111"), takeover_result::exists);
  EXPECT_EQ(fx.areas().area("cikkek").table().record_count(), 1u);
  // Sets the order itself, so the seek does not depend on the order the refused take-over left
  // behind.
  services().set_order("cikk");
  ASSERT_TRUE(services().seek("110111111"));
  EXPECT_EQ(*services().number("far"), Decimal(2500));

  // Once deleted, the code is free, and the same entry that was refused above is now added.
  services().delete_record();
  EXPECT_EQ(take("110111111"), takeover_result::added);
  // After a successful take-over the services' pointer is on the new record, so no seek is needed
  // here.
  EXPECT_EQ(services().text("cikknev"), "Gyógymasszázs");
  EXPECT_EQ(*services().number("far"), Decimal(3000));
}

TEST_F(catalogue_takeover, the_new_service_is_committed) {
  EXPECT_EQ(take("110555550"), takeover_result::added);
  // A second container and session on the same folder see what has reached the files, not what the
  // first session merely holds. The container is declared first so that it outlives the work areas
  // using it.
  auto db = store::container::open(store::posix_vfs(), fx.db().folder());
  store::work_areas other(store::posix_vfs(), fx.program_folder());
  other.set_current_container(db.get());
  store::kinyit(other, "cikkek", "cikkek", "cikk");
  EXPECT_TRUE(other.area("cikkek").pointer().seek("110555550"));
  // Closes the second session's tables before its work areas and container are destroyed.
  other.close_all();
}

}  // namespace
}  // namespace balnex::masterdata
