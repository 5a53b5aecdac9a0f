/*
 * Turns sample prescriptions, changed a little for each case, into settlement lines and checks the
 * fixed-width texts of their fields. build_lines also adds to counters and VAT totals that the
 * caller keeps, and the tests follow these over several calls. The last tests check the code and
 * filling helpers on their own, with tables of input and expected text.
 */
#include "settlement/line_builder.h"

#include <gtest/gtest.h>

#include "sample_prescriptions.h"
#include "settlement/line_codes.h"

namespace balnex::settlement {
namespace {

using namespace testing;
using B = vat_bucket_id;
using F = line_field;

// Keeps counters and totals between calls, so several prescriptions can be settled as one run. A
// case that needs fresh sums takes a new object.
struct run {
  run_counters counters;
  vat_totals totals;
  std::vector<settlement_line> lines(const prescription& rx, bool pecset6 = false) {
    return build_lines(rx, march_2024(pecset6), counters, totals);
  }
};

TEST(LineBuilder, CountersAndTotalsOfARun) {
  run r;
  EXPECT_EQ(r.lines(normal_with_reversal()).size(), 2u);  // the quantity-0 item gives none
  EXPECT_EQ(r.lines(foreign_public_care()).size(), 1u);
  EXPECT_EQ(r.lines(withdrawal()).size(), 1u);
  // The withdrawal is counted in korrdb and not in venydb, which leaves the other two
  // prescriptions here.
  EXPECT_EQ(r.counters.venydb, 2);
  EXPECT_EQ(r.counters.korrdb, 1);
  // The 300 comes from the foreign prescription; the first one is cancelled by its own reversal.
  EXPECT_EQ(r.counters.sumterit, Decimal{300});
  // The reversal took the 27 % line back; the withdrawal added nothing.
  EXPECT_EQ(r.totals[B::s27], vat_bucket{});
  // The foreign line has 2000.00 in far and 300.00 in terit, and the remaining 1700 goes into the
  // bucket.
  EXPECT_EQ(r.totals[B::stam], (vat_bucket{1700, 0, 1700}));
  for (B id : {B::s25, B::sk27, B::sktam, B::sk20}) EXPECT_EQ(r.totals[id], vat_bucket{});
}

TEST(LineBuilder, ReversalFirstDoesNotCountAsAPrescription) {
  prescription rx = normal_with_reversal();
  // Brings the reversal to the front, which makes the first line's quantity -1 and keeps the
  // prescription out of venydb.
  std::swap(rx.items.front(), rx.items.back());
  run r;
  const auto lines = r.lines(rx);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][F::menny], "     -1.000000");
  EXPECT_EQ(r.counters.venydb, 0);
}

TEST(LineBuilder, CorrectionLinesCarryTheirTypeAndCount) {
  prescription rx = normal_with_reversal();
  rx.header.korr = "12";
  run r;
  const auto lines = r.lines(rx);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][F::forgkod], "12");
  EXPECT_EQ(lines[1][F::forgkod], "12");
  // Counted by line, not by prescription: the two lines give 2.
  EXPECT_EQ(r.counters.korrdb, 2);
  EXPECT_EQ(r.counters.venydb, 0);
  EXPECT_EQ(r.totals[B::sk27], vat_bucket{});  // +1000 and -1000
  EXPECT_EQ(r.totals[B::s27], vat_bucket{});
}

TEST(LineBuilder, GroupItemWithMoreRowsThanItsQuantity) {
  prescription rx = foreign_public_care();
  // push_back may be given an element of the same vector, even if the vector has to grow.
  rx.items[0].occasions.push_back(rx.items[0].occasions[0]);
  rx.items[0].occasions.back().kdat = ymd(2024, 3, 11);
  run r;
  const auto lines = r.lines(rx);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1][F::kdat], "20240311");
  // Each of the two occasions adds its 1700, although the item's quantity is smaller than its
  // number of rows.
  EXPECT_EQ(r.totals[B::stam].brutto, Decimal{3400});
}

// Lines of one item share most of their fields; each still carries its
// own occasion's amounts and codes, also after a change and back.
TEST(LineBuilder, EachOccasionKeepsItsOwnAmountsAndCodes) {
  prescription rx = foreign_public_care();
  rx_occasion other = rx.items[0].occasions[0];
  other.kdat = ymd(2024, 3, 11);
  // With 1700 still covered, a far of 2500 must give a terit of 800 instead of 300.
  other.far = 2500;
  other.kvaft = 0;
  other.afa = "27";
  rx.items[0].occasions.push_back(other);
  // The third occasion repeats the first one's amounts, so values left over from the second would
  // show.
  rx.items[0].occasions.push_back(rx.items[0].occasions[0]);
  rx.items[0].occasions.back().kdat = ymd(2024, 3, 12);
  run r;
  const auto lines = r.lines(rx);
  ASSERT_EQ(lines.size(), 3u);
  const char* far[] = {"     2000.00", "     2500.00", "     2000.00"};
  const char* terit[] = {"      300.00", "      800.00", "      300.00"};
  const char* kvaft[] = {"      300.00", "        0.00", "      300.00"};
  const char* afa[] = {"00", "27", "00"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i][F::far], far[i]);
    EXPECT_EQ(lines[i][F::terit], terit[i]);
    EXPECT_EQ(lines[i][F::kvaft], kvaft[i]);
    EXPECT_EQ(lines[i][F::afa], afa[i]);
    EXPECT_EQ(lines[i][F::ttt], "211112310");
  }
  EXPECT_EQ(lines[1][F::kdat], "20240311");
  EXPECT_EQ(lines[2][F::kdat], "20240312");
}

TEST(LineBuilder, WithdrawalSkipsLeadingZeroQuantityItems) {
  prescription rx = withdrawal();
  rx.items.insert(rx.items.begin(), rx_item{"211111199", 0, 0, {rx.items[0].occasions[0]}});
  // After the insertion index 0 is the new quantity-0 item. Its date is set to the 19th so that
  // the expected 20240120 can come from the real item behind it alone.
  rx.items[0].occasions[0].kdat = ymd(2024, 1, 19);
  run r;
  const auto lines = r.lines(rx);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][F::kdat], "20240120");
  EXPECT_EQ(lines[0][F::forgkod], "44");
}

TEST(LineBuilder, PatientValuesByCountry) {
  struct row {
    const char* orszag;
    const char* nyomtip;
    const char* igenybe;
    const char* szuldat;
  };
  // The expected igenybe is the country, the identifier filled with zeros to 20 digits, and a
  // two-digit type, 25 characters in all. An empty country becomes 348. With 348 and 999 the type
  // is 01 even when 07 is given, while 040 keeps its 07, and 999 also blanks the birth date to
  // zeros.
  const row rows[] = {
      {"", "",
       "34800000000000123456788"
       "01",
       "19500615"},
      {"348", "07",
       "34800000000000123456788"
       "01",
       "19500615"},
      {"999", "07",
       "99900000000000123456788"
       "01",
       "00000000"},
      {"040", "07",
       "04000000000000123456788"
       "07",
       "19500615"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.orszag);
    prescription rx = normal_with_reversal();
    rx.header.orszag = c.orszag;
    rx.header.nyomtip = c.nyomtip;
    run r;
    const settlement_line l = r.lines(rx).at(0);
    EXPECT_EQ(l[F::igenybe], c.igenybe);
    EXPECT_EQ(l[F::szuldat], c.szuldat);
  }
}

TEST(LineBuilder, KvaftOnlyForTitlesTwoAndThree) {
  // The same prescription is tried under each title: kvaft is filled for 2 and 3, kgyszam for 3
  // alone, and otherwise both hold zeros in their full width.
  for (int jog = 1; jog <= 6; ++jog) {
    prescription rx = foreign_public_care();
    rx.header.jog = jog;
    run r;
    const settlement_line l = r.lines(rx).at(0);
    EXPECT_EQ(l[F::kvaft], (jog == 2 || jog == 3) ? "      300.00" : "        0.00") << jog;
    EXPECT_EQ(l[F::kgyszam], jog == 3 ? "0000000012345" : "0000000000000") << jog;
  }
}

TEST(LineBuilder, AmountTooWideForItsFieldIsAnError) {
  prescription rx = foreign_public_care();
  // The field is 12 characters wide with two decimals, so 999999999.99 is the largest amount that
  // fits; 1000000000.00 needs 13. The builder must throw rather than cut digits.
  rx.items[0].occasions[0].far = Decimal::from_integer(1'000'000'000);
  run r;
  EXPECT_THROW(r.lines(rx), std::runtime_error);
}

TEST(LineCodes, LegalTitleCode) {
  struct row {
    int jog;
    const char* tbsz;
    const char* code;
  };
  // Titles 2 to 6 have a fixed code whatever the second value is. Under title 1 that value
  // decides: it is trimmed and filled to three digits, so "50" gives 050 and "0" gives 006.
  // Unknown values such as 060, and titles outside 1 to 6, give 000.
  const row rows[] = {{3, "050", "001"}, {5, "", "002"},    {6, "NT", "003"},  {2, "x", "004"},
                      {4, "050", "005"}, {1, "000", "006"}, {1, "0", "006"},   {1, "50", "050"},
                      {1, "070", "070"}, {1, "085", "085"}, {1, " 90", "090"}, {1, "095", "095"},
                      {1, "100", "100"}, {1, "FIX", "FIX"}, {1, "TFX", "TFX"}, {1, "MFX", "MFX"},
                      {1, "NT", "000"},  {1, "060", "000"}, {0, "050", "000"}, {7, "050", "000"}};
  for (const row& r : rows) EXPECT_EQ(jogcim(r.jog, r.tbsz), r.code) << r.jog << " " << r.tbsz;
}

TEST(LineCodes, StampCodeInBothLayouts) {
  // Five-digit stamp (identifier's fifth character 0) and six-digit (7).
  EXPECT_EQ(stamp_code("1234512", "123401234567890123", false), "1234512");
  EXPECT_EQ(stamp_code("1234512", "123401234567890123", true), "101234512");
  // The layout without pecset6 has room for seven characters, so an eight-character stamp loses
  // its first one.
  EXPECT_EQ(stamp_code("12345612", "123471234567890123", false), "2345612");
  // The identifier's fifth character, 7, is put in front of the whole stamp, which makes nine
  // characters.
  EXPECT_EQ(stamp_code("12345612", "123471234567890123", true), "712345612");
  // Shorter stamps (the run rejects them) keep what there is.
  EXPECT_EQ(stamp_code(" 12345 ", "123451234567890123", true), "50012345");
}

TEST(LineCodes, VatCodeAndFilling) {
  EXPECT_EQ(vat_code("TAM"), "00");
  EXPECT_EQ(vat_code("27 "), "27");
  EXPECT_EQ(vat_code("5"), "05");
  EXPECT_EQ(vat_code("0"), "00");
  // The blanks are trimmed before the filling, otherwise they would take up two of the five
  // places.
  EXPECT_EQ(fill_left(" 12 ", 5, '0'), "00012");
  EXPECT_EQ(fill_right("M54", 5, '0'), "M5400");
  // The text is two characters but three bytes in UTF-8; counting bytes would add one zero instead
  // of two.
  EXPECT_EQ(fill_left("Ő1", 4, '0'), "00Ő1");  // counts characters, not bytes
}

}  // namespace
}  // namespace balnex::settlement
