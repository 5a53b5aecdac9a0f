// The prescription search's orders and what its search box seeks in each.
#include <gtest/gtest.h>

#include "prescriptions/rx_rows.h"
#include "prescriptions/search/search_value.h"
#include "rx_company.h"

namespace balnex::prescriptions {
namespace {

using testing::rx_company;
using testing::ymd;

// The serial column does double duty. Non-zero means the seek must return true and stop on that
// prescription; 0 means it must return false and leave the cursor at the end of the table.
struct search_case {
  const char* what;
  search_order order;
  const char* typed;
  int serial;  // the serial found; 0: past the last prescription
};

TEST(seek_search_value, finds_the_first_key_at_or_after_the_value_in_each_order) {
  rx_company co;
  // The rows go in as 40, 43, 41, 9, which matches none of the four orders, so a seek that ignored
  // its order would land on the wrong row. By date they run 43, 41, 40, 9, and by identifier 43,
  // 40, 9, 41.
  co.add_prescription({.sorszam = 40, .datum = ymd(2024, 10, 7), .orvos = "210000000000000042",
                       .taj = "555666777"});
  co.add_prescription({.sorszam = 43, .datum = ymd(2024, 10, 2), .orvos = "210000000000000018",
                       .taj = "123456788"});
  co.add_prescription({.sorszam = 41, .datum = ymd(2024, 10, 5), .orvos = "219000000000000010",
                       .taj = "123459999"});
  co.add_prescription({.sorszam = 9, .datum = ymd(2024, 10, 9), .orvos = "210500000000000011",
                       .taj = "987654321"});
  // A value with no exact match lands on the next key. 2024.10.03 falls between 43's 10.02 and
  // 41's 10.05 and finds 41, while "12345" begins the TAJ of both 43 and 41 and finds the lower,
  // 43.
  const search_case cases[] = {
      {"serial 42 finds the next higher", search_order::serial, "42", 43},
      {"serial 41", search_order::serial, " 41 ", 41},
      {"serial 9 before 40 (right-aligned)", search_order::serial, "9", 9},
      {"serial past the last", search_order::serial, "44", 0},
      {"serial too long for six places", search_order::serial, "1234567", 0},
      {"serial that is no number", search_order::serial, "abc", 9},
      {"a date", search_order::date, "2024.10.03", 41},
      {"the exact date", search_order::date, "2024.10.07", 40},
      {"no date finds the first", search_order::date, "2024.13.45", 43},
      {"date past the last", search_order::date, "2024.10.10", 0},
      {"identifier prefix", search_order::identifier, "2105", 9},
      {"identifier whole", search_order::identifier, "210000000000000042", 40},
      {"identifier after all", search_order::identifier, "22", 0},
      {"TAJ's first five digits", search_order::taj, "12345", 43},
      {"TAJ prefix trimmed", search_order::taj, "  98765 ", 9},
  };
  store::cursor c(co.forg());
  for (const search_case& s : cases) {
    // One cursor serves all the cases, so the order has to be switched before each seek.
    c.set_order(tag_of(s.order));
    const bool on = seek_search_value(c, s.order, s.typed);
    EXPECT_EQ(on, s.serial != 0) << s.what;
    if (s.serial == 0) {
      EXPECT_TRUE(c.eof()) << s.what;
    } else if (on) {
      EXPECT_EQ(serial_number(c.record().raw("sorszam")), s.serial) << s.what;
    }
  }
}

// The seek test picks its order through these names, so a changed tag shows here first.
TEST(tag_of, names_the_four_tags_of_forg) {
  EXPECT_EQ(tag_of(search_order::serial), "sorszam");
  EXPECT_EQ(tag_of(search_order::date), "datum");
  EXPECT_EQ(tag_of(search_order::identifier), "orvos");
  EXPECT_EQ(tag_of(search_order::taj), "taj");
}

}  // namespace
}  // namespace balnex::prescriptions
