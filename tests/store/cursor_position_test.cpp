// The scroll bar's estimate of a cursor's place, and the way back to a
// record near a place: in a tag's order from the key, in record order
// from the record number, never by walking the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "store/cursor/cursor_position.h"
#include "store/file/memory_vfs.h"
#include "store/table/schema.h"
#include "store/table/table_files.h"

namespace balnex::store {
namespace {

class cursor_position_test : public ::testing::Test {
 protected:
  cursor_position_test() : t(create_table(fs, "/d/forghely.dbf", table_definition("forghely"))) {}
  // Places "Hely 0000" to "Hely 0999" (n of them), appended out of order.
  void places(int n) {
    for (int i = 0; i < n; ++i) {
      const auto recno = t.append_blank();
      t.replace_text(recno, "forgnev", name(i * 7919 % n));
    }
  }
  static std::string name(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Hely %04d", i);
    return buf;
  }
  static int number_of(cursor& c) { return std::stoi(c.text("forgnev").substr(5)); }

  memory_vfs fs;
  tagged_table t;
};

TEST_F(cursor_position_test, grows_with_the_key_from_the_first_record_to_the_last) {
  places(1000);
  cursor c(t);
  c.set_order("forgnev");
  ASSERT_TRUE(c.go_top());
  EXPECT_EQ(estimated_position(c), 0.0);
  double before = 0.0;
  for (bool on = true; on; on = c.skip(1)) {
    const double at = estimated_position(c);
    ASSERT_GE(at, before) << c.text("forgnev");
    EXPECT_NEAR(at, number_of(c) / 999.0, 0.15) << c.text("forgnev");
    before = at;
  }
  ASSERT_TRUE(c.go_bottom());
  EXPECT_EQ(estimated_position(c), 1.0);
  c.skip(1);
  EXPECT_EQ(estimated_position(c), 1.0) << "at eof";
}

TEST_F(cursor_position_test, in_record_order_is_the_record_number_s_share) {
  places(101);
  cursor c(t);
  ASSERT_TRUE(c.go_to(51));
  EXPECT_DOUBLE_EQ(estimated_position(c), 0.5);
  ASSERT_TRUE(go_near(c, 0.25));
  EXPECT_EQ(c.recno(), 26u);
  t.delete_record(76);
  ASSERT_TRUE(go_near(c, 0.75));
  EXPECT_EQ(c.recno(), 77u) << "the next visible record";
}

TEST_F(cursor_position_test, go_near_lands_on_a_visible_record_about_there) {
  places(1000);
  cursor c(t);
  c.set_order("forgnev");
  for (const double fraction : {0.0, 0.1, 0.5, 0.9, 1.0}) {
    SCOPED_TRACE(fraction);
    ASSERT_TRUE(go_near(c, fraction));
    EXPECT_NEAR(number_of(c) / 999.0, fraction, 0.15);
    // The record sought is the first at or after the place estimated.
    EXPECT_GE(estimated_position(c), fraction - 1e-9);
    EXPECT_LE(estimated_position(c), fraction + 0.15);
  }
  // The entries about the middle deleted: the next visible one.
  ASSERT_TRUE(go_near(c, 0.5));
  const int middle = number_of(c);
  cursor d(t);
  d.set_order("forgnev");
  for (bool on = d.seek(name(middle)); on && number_of(d) < middle + 5; on = d.skip(1))
    d.delete_record();
  ASSERT_TRUE(go_near(c, 0.5));
  EXPECT_GE(number_of(c), middle + 5);
  ASSERT_TRUE(go_near(c, 2.0));
  EXPECT_EQ(c.text("forgnev"), "Hely 0999") << "beyond the end: the last";
}

TEST_F(cursor_position_test, an_empty_table_has_no_place) {
  cursor c(t);
  c.set_order("forgnev");
  EXPECT_EQ(estimated_position(c), 0.0);
  EXPECT_FALSE(go_near(c, 0.5));
  EXPECT_TRUE(c.eof());
}

}  // namespace
}  // namespace balnex::store
