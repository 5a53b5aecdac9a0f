// The checks of the services form's boxes and the amounts the lookups show.
#include "masterdata/catalogue/service_rules.h"

#include <gtest/gtest.h>

#include "masterdata/catalogue/code_check.h"

namespace balnex::masterdata {
namespace {

// Dereferences the parse result unchecked, so the text must be a valid number. Starting from text
// keeps amounts such as 1000.01 exact.
Decimal D(const char* s) { return *Decimal::parse(s); }

TEST(catalogue_price_checks, bounds_of_each_price) {
  EXPECT_FALSE(consumer_price_ok(D("0")));
  EXPECT_FALSE(consumer_price_ok(D("-1")));
  EXPECT_TRUE(consumer_price_ok(D("0.01")));

  // The second argument is the consumer price. The TB price must be above zero and may equal that
  // price, but not pass it even by 0.01.
  EXPECT_TRUE(tb_price_ok(D("1000"), D("1000")));
  EXPECT_FALSE(tb_price_ok(D("1000.01"), D("1000")));
  EXPECT_FALSE(tb_price_ok(D("0"), D("1000")));

  // Unlike the TB price, the support amount may be zero; its upper bound is included too.
  EXPECT_TRUE(support_amount_ok(D("0"), D("1000")));
  EXPECT_TRUE(support_amount_ok(D("1000"), D("1000")));
  EXPECT_FALSE(support_amount_ok(D("-0.01"), D("1000")));
  EXPECT_FALSE(support_amount_ok(D("1000.01"), D("1000")));
}

// Outer blanks do not matter, as "50" and "50 " both match " 50". A blank inside ("5 0") and lower
// case ("fix") do not match, and an empty box is not a known class.
TEST(catalogue_price_checks, support_class_matches_right_aligned) {
  struct row {
    const char* typed;
    bool known;
  };
  for (const row& r : {row{"50", true}, row{" 50", true}, row{"50 ", true}, row{"0", true},
                       row{"100", true}, row{"NT", true}, row{"FIX", true}, row{"MFX", true},
                       row{"55", false}, row{"", false}, row{"5 0", false}, row{"fix", false}})
    EXPECT_EQ(support_class_known(r.typed), r.known) << '"' << r.typed << '"';
  EXPECT_EQ(right_aligned_class("50"), " 50");
}

TEST(catalogue_net_amounts, net_by_vat_class) {
  // The net amount is the gross divided by one plus the rate: 127 / 1.27 = 100. "TAM" holds no
  // number, so the amount stays 127.
  EXPECT_EQ(netto(D("127"), " 27"), D("100"));
  EXPECT_EQ(netto(D("127"), "TAM"), D("127"));
  EXPECT_EQ(netto(D("105"), "  5"), D("100"));
  // 100 / 1.27 does not come out even, and netto does not round to two places itself, so the test
  // does.
  EXPECT_EQ(netto(D("100"), " 27").round(2), D("78.74"));
  EXPECT_EQ(vat_number(" 20"), 20);
  EXPECT_EQ(vat_number(""), 0);
}

// The copayment is 2540 - 1270 = 1270. Divided by 1.27, the price gives 2000 and copayment and
// support 1000 each, so the two net parts add up to the net price.
TEST(catalogue_net_amounts, lookup_amounts_split_price_into_support_and_copayment) {
  const service_amounts a = amounts_of(D("2540"), D("1270"), " 27");
  EXPECT_EQ(a.gross_copayment, D("1270"));
  EXPECT_EQ(a.net_price, D("2000"));
  EXPECT_EQ(a.net_copayment, D("1000"));
  EXPECT_EQ(a.net_support, D("1000"));
}

TEST(catalogue_legal_titles, jogki_has_one_position_per_flag) {
  EXPECT_EQ(jogki({}), "     ");
  // Filled by position, so it depends on the order of the members; the case below names them, and
  // shows that a clear flag leaves a blank in its place instead of closing the gap.
  EXPECT_EQ(jogki({true, true, true, true, true}), "hküea");
  EXPECT_EQ(jogki({.rhon = false, .rkgy = true, .ruba = false, .r100 = true, .r90 = false}),
            " k e ");
}

TEST(catalogue_place_codes, range_3000_to_3999) {
  for (const char* ok : {"3000", "3999", "3500"}) EXPECT_TRUE(forghely_code_in_range(ok)) << ok;
  // "39990" begins with a good code but is too long, "30" is too short, and "0300" has four digits
  // but lies below the range.
  for (const char* bad : {"2999", "4000", "", "30", "0300", "39990"})
    EXPECT_FALSE(forghely_code_in_range(bad)) << bad;
}

}  // namespace
}  // namespace balnex::masterdata
