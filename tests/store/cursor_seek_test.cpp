// Seeks through cursors: exact (a key that is absent finds nothing) and at
// or after, on text names typed in capitals, compound keys searched by a
// leading part, the date-text order and a descending number tag.
#include <gtest/gtest.h>

#include "store/tagged_fixture.h"

namespace balnex::store {
namespace {

using namespace testing;
using namespace std::string_literals;

class seek_test : public ::testing::Test {
 protected:
  memory_vfs fs;
};

TEST_F(seek_test, names_typed_in_capitals_exactly_and_at_or_after) {
  const table_def& def = table_definition("cikkek");
  tagged_table t = tagged_table::create(fs, "cikkek.dbf", def.fields, def.tags, test_options());
  const char* names[] = {"Kadar torna",     "Kádfürdő",  "Iszappakolás",    "kádfürdő gyógyvízzel",
                         "Csoportos torna", "Súlyfürdő", "Szénsavas fürdő", "Kad"};
  for (const char* n : names) {
    auto r = t.new_record();
    r.set_text("cikknev", n);
    t.append(r);
  }
  cursor c(t);
  c.set_order("cikknev");
  struct seek_case {
    const char* typed;
    bool exact;
    const char* lands_on;  // nullptr: eof
  };
  const seek_case cases[] = {
      {"KÁD", true, "Kádfürdő"},  // "Kadar" and "Kad" come first at the first level
      {"KÁDFÜRDŐ", true, "Kádfürdő"},
      {"KÁDFÜRDŐ GY", true, "kádfürdő gyógyvízzel"},
      {"KAD", true, "Kad"},
      {"KÁDX", true, nullptr},
      {"KÁDX", false, "Súlyfürdő"},    // in Hungarian order s < sz, and k < s
      {"C", true, "Csoportos torna"},  // "C" begins "Csoportos" although cs is a letter of its own
      {"S", true, "Súlyfürdő"},
      {"SZ", true, "Szénsavas fürdő"},
      {"Á", false, "Csoportos torna"},
      {"ZZ", false, nullptr},
      {"ISZAPPAKOLÁS", true, "Iszappakolás"},
  };
  for (const seek_case& s : cases) {
    SCOPED_TRACE(s.typed);
    const bool on = s.exact ? c.seek(s.typed) : c.seek_at_or_after(s.typed);
    EXPECT_EQ(on, s.lands_on != nullptr);
    EXPECT_EQ(c.found(), s.lands_on != nullptr);
    if (s.lands_on)
      EXPECT_EQ(c.text("cikknev"), s.lands_on);
    else
      EXPECT_TRUE(c.eof());
  }
  t.delete_record(2);  // Kádfürdő
  EXPECT_TRUE(c.seek("KÁDFÜRDŐ"));
  EXPECT_EQ(c.text("cikknev"), "kádfürdő gyógyvízzel");
  EXPECT_FALSE(c.seek("KÁDFÜRDŐ "s + "X"));
}

TEST_F(seek_test, a_compound_key_is_searched_by_its_leading_serial) {
  tagged_table t = tagged_table::create(fs, "forgdat.dbf", forgdat_def().fields, forgdat_def().tags,
                                        test_options());
  // Serial 12 has two services with occasions; serials 1 and 120 sit
  // beside it in text order only if the right alignment is lost.
  add_occasion(t, {120, "215000310", day(2024, 2, 1)});  // 1
  add_occasion(t, {12, "216130320", day(2024, 3, 5)});   // 2
  add_occasion(t, {12, "215020020", {}});                // 3
  add_occasion(t, {12, "216130320", {}});                // 4
  add_occasion(t, {12, "215020020", day(2024, 3, 1)});   // 5
  add_occasion(t, {1, "216130320", day(2024, 1, 9)});    // 6
  add_occasion(t, {12, "216130320", day(2024, 2, 28)});  // 7

  cursor c(t);
  c.set_order("sorcikk");
  EXPECT_TRUE(c.seek(serial(12)));
  EXPECT_EQ(c.recno(), 3u) << "first of serial 12 by service code, then record number";
  EXPECT_TRUE(c.seek(serial(12) + "216130320"));
  EXPECT_EQ(c.recno(), 2u);
  EXPECT_FALSE(c.seek(serial(12) + "2161303"s + "99"));
  EXPECT_FALSE(c.seek(serial(13)));
  EXPECT_TRUE(c.seek_at_or_after(serial(13)));
  EXPECT_EQ(c.recno(), 1u);

  // sordat: within a service, occasions without a date come first, then by date.
  c.set_order("sordat");
  std::vector<std::uint32_t> serial_12;
  for (bool on = c.seek(serial(12)); on && c.text("sorszam") == serial(12); on = c.skip())
    serial_12.push_back(c.recno());
  EXPECT_EQ(serial_12, (std::vector<std::uint32_t>{3, 5, 4, 7, 2}));
  EXPECT_EQ(tag_order(t, "sorszam"), (std::vector<std::uint32_t>{6, 2, 3, 4, 5, 7, 1}));
}

TEST_F(seek_test, the_descending_tag_runs_from_the_largest_number) {
  const table_def& def = table_definition("muvelet");
  tagged_table t = tagged_table::create(fs, "muvelet.dbf", def.fields, def.tags, test_options());
  for (int sor : {3, 10, 1, 7, 5, 5}) {
    auto r = t.new_record();
    r.set_number("sor", sor);
    t.append(r);
  }
  cursor c(t);
  c.set_order("muveletsor");
  std::vector<int> order;
  for (bool on = c.go_top(); on; on = c.skip())
    order.push_back(int(c.number("sor")->round_to_integer()));
  EXPECT_EQ(order, (std::vector<int>{10, 7, 5, 5, 3, 1}));

  struct seek_case {
    int value;
    bool exact;
    int lands_on;  // 0: eof
  };
  const seek_case cases[] = {{5, true, 5},  {6, true, 0}, {6, false, 5}, {11, false, 10},
                             {0, false, 0}, {1, true, 1}, {10, true, 10}};
  for (const seek_case& s : cases) {
    SCOPED_TRACE(s.value);
    const key_value v = key_value::number(s.value);
    const bool on = s.exact ? c.seek({v}) : c.seek_at_or_after({v});
    EXPECT_EQ(on, s.lands_on != 0);
    if (on) {
      EXPECT_EQ(c.number("sor"), Decimal(s.lands_on));
    }
  }
  // The whole order is reversed, equal keys included.
  ASSERT_TRUE(c.seek({key_value::number(5)}));
  EXPECT_EQ(c.recno(), 6u);
  t.delete_record(6);
  ASSERT_TRUE(c.seek({key_value::number(5)}));
  EXPECT_EQ(c.recno(), 5u);
  EXPECT_TRUE(c.skip(1));
  EXPECT_EQ(c.number("sor"), Decimal(3));
  EXPECT_THROW(c.seek("5"), std::invalid_argument) << "a text for a number key";
}

}  // namespace
}  // namespace balnex::store
