/*
 * Tests how a freshly appended prescription record gets its serial, date, place and title. The
 * caller appends the blank record first; fill_new_prescription then derives the defaults from the
 * record with the highest serial and writes them. The serial may come from a taker passed in,
 * which lets the form reserve numbers under a lock shared between desks. Changes made inside a
 * transaction must vanish with its rollback.
 */
#include "prescriptions/new_prescription.h"

#include <gtest/gtest.h>

#include "prescriptions/rx_rows.h"
#include "rx_company.h"
#include "store/container/transaction.h"
#include "store/file/memory_vfs.h"
#include "store/table/table_files.h"

namespace balnex::prescriptions {
namespace {

using testing::rx_company;
using testing::ymd;

// A fixed day stands in for the current date, so that results do not depend on when the tests run.
const Date today = ymd(2024, 10, 25);

struct written {
  std::string sorszam, forghely;
  Date datum;
  int jog;
};
// The serial is read raw because its leading blanks are part of what is checked.
written read_back(rx_company& co, std::uint32_t recno) {
  return {raw_text(co.forg(), recno, "sorszam"), text_of(co.forg(), recno, "forghely"),
          *co.forg().record(recno).date("datum"), stored_count(co.forg(), recno, "jog")};
}

TEST(new_prescription, the_first_after_installation_replaces_the_placeholder_until_undo) {
  rx_company co;
  co.add_prescription({});  // the placeholder the installation leaves
  co.transactions().begin();
  const std::uint32_t fresh = co.forg().append_blank();
  const prescription_defaults d = fill_new_prescription(co.forg(), fresh, today);
  EXPECT_EQ(d.sorszam, "     1");
  const written w = read_back(co, fresh);
  EXPECT_EQ(w.sorszam, "     1");
  EXPECT_EQ(w.datum, today);
  EXPECT_EQ(w.forghely, "3000");
  EXPECT_EQ(w.jog, 1);
  // The placeholder is recognised by its missing serial and only marked deleted. The mark and the
  // appended record both belong to the transaction, so the rollback below restores a single live
  // record.
  EXPECT_TRUE(co.forg().is_deleted(1));
  co.transactions().rollback();
  EXPECT_EQ(co.forg().record_count(), 1u);
  EXPECT_FALSE(co.forg().is_deleted(1));
}

// The source is chosen by serial, not by position or date: record 1 with serial 41 wins over
// record 2, which was added later and has a later date.
TEST(new_prescription, follows_the_highest_serial_with_its_date_place_and_title) {
  rx_company co;
  co.add_prescription({.sorszam = 41, .datum = ymd(2024, 3, 5), .forghely = "3007", .jog = 3});
  co.add_prescription({.sorszam = 9, .datum = ymd(2024, 3, 9), .forghely = "3001", .jog = 2});
  const std::uint32_t fresh = co.forg().append_blank();
  fill_new_prescription(co.forg(), fresh, today);
  const written w = read_back(co, fresh);
  EXPECT_EQ(w.sorszam, "    42");
  EXPECT_EQ(w.datum, ymd(2024, 3, 5));
  EXPECT_EQ(w.forghely, "3007");
  EXPECT_EQ(w.jog, 3);
  EXPECT_FALSE(co.forg().is_deleted(1));  // record 1 has a serial: not a placeholder
}

// Place and title fall back separately when the last record has a date, but without a date both
// are ignored even if filled. The serial goes on from 7 to 8 in either case.
TEST(new_prescription, fills_what_the_last_one_lacks_from_its_own_defaults) {
  struct last_case {
    Date datum;
    const char* forghely;
    int jog;
    Date want_date;
    const char* want_place;
    int want_jog;
  } cases[] = {
      {ymd(2024, 3, 5), "", 0, ymd(2024, 3, 5), "3000", 1},
      {Date{}, "3007", 4, today, "3000", 1},  // no record date: nothing taken from it
  };
  for (const auto& c : cases) {
    rx_company co;
    co.add_prescription({.sorszam = 7, .datum = c.datum, .forghely = c.forghely, .jog = c.jog});
    const prescription_defaults d = new_prescription_defaults(co.forg(), today);
    EXPECT_EQ(d.sorszam, "     8");
    EXPECT_EQ(d.datum, c.want_date);
    EXPECT_EQ(d.forghely, c.want_place);
    EXPECT_EQ(d.jog, c.want_jog);
  }
}

// The new record is itself number 1 and has no serial when the filling starts, so it must not be
// mistaken for the placeholder and deleted.
TEST(new_prescription, keeps_the_new_record_of_an_empty_table_and_takes_its_serial_from_the_taker) {
  rx_company co;
  const std::uint32_t fresh = co.forg().append_blank();
  ASSERT_EQ(fresh, 1u);
  // A serial taken elsewhere (under the desks' lock) is written as given.
  fill_new_prescription(co.forg(), fresh, today, [](store::tagged_table&) { return 1234; });
  EXPECT_FALSE(co.forg().is_deleted(1));
  EXPECT_EQ(raw_text(co.forg(), fresh, "sorszam"), "  1234");
  EXPECT_EQ(highest_serial(co.forg()), 1234);
  EXPECT_EQ(take_next_serial(co.forg()), 1235);
}

// The form's serial taker: for forg in the container, under the desks'
// value lock, held by New's transaction (a second New of this desk skips
// it too) and freed by Undo; a free forg gets the highest + 1.
TEST(desk_serial_taker, takes_the_serial_under_the_lock_in_the_container_and_the_highest_plus_one_outside) {
  rx_company co;
  co.add_prescription({.sorszam = 41});
  const serial_taker take = desk_serial_taker(co.areas());
  EXPECT_THROW(take(co.forg()), store::store_error) << "only inside New's transaction";
  co.transactions().begin();
  // Taking a serial writes nothing to forg, whose highest stays 41. The second call gives 43 only
  // because 42 is still locked.
  EXPECT_EQ(take(co.forg()), 42);
  EXPECT_EQ(take(co.forg()), 43) << "42 is held until the transaction ends";
  co.transactions().rollback();
  co.transactions().begin();
  EXPECT_EQ(take(co.forg()), 42) << "Undo freed it";
  co.transactions().rollback();

  // These tables are opened from a folder, outside the container. No transaction is needed and no
  // number is held, so two calls in a row both give 8.
  store::memory_vfs fs;
  store::create_folder_tables(fs, "/other/D123456", store::folder_kind::code);
  store::work_areas free_tables(fs, "/other");
  free_tables.open({"/other/D123456/forg.dbf", "forg", "sorszam"});
  store::tagged_table& forg = free_tables.area("forg").table();
  forg.replace_raw(forg.append_blank(), "sorszam", serial_text(7));
  const serial_taker take_free = desk_serial_taker(free_tables);
  EXPECT_EQ(take_free(forg), 8);
  EXPECT_EQ(take_free(forg), 8);
}

// The field is six characters wide, so 999999 is the last serial that fits and the next one throws
// instead of being cut. Reading back skips leading blanks and stops at the first non-digit, so
// "12x4" gives 12 and blanks give 0.
TEST(serial_text, is_right_aligned_in_six_characters) {
  EXPECT_EQ(serial_text(1), "     1");
  EXPECT_EQ(serial_text(999999), "999999");
  EXPECT_THROW(serial_text(1000000), std::overflow_error);
  EXPECT_EQ(serial_number("    42"), 42);
  EXPECT_EQ(serial_number("      "), 0);
  EXPECT_EQ(serial_number(" 12x4 "), 12);
}

}  // namespace
}  // namespace balnex::prescriptions
