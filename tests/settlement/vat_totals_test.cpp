/*
 * Checks how a line's gross amount is split into net and tax and added to a bucket. The settlement
 * date picks one of three routines, and the routine together with the rate and the two flags picks
 * the bucket, or none. The net is rounded for each line before it is summed, so the totals depend
 * on the single lines and not just on their sum.
 */
#include "settlement/vat_totals.h"

#include <gtest/gtest.h>

#include "sample_prescriptions.h"

namespace balnex::settlement {
namespace {

using testing::ymd;
using B = vat_bucket_id;

// For valid literals only, as the result is dereferenced unchecked. Text keeps the cents exact
// where a double would not.
Decimal dec(const char* text) { return *Decimal::parse(text); }

TEST(VatTotals, OneThousandAtTwentySevenPercent) {
  vat_totals t;
  // 1000 / 1.27 is 787.4015..., rounded to 787.40. The tax is the remainder, 212.60, so net and
  // tax add up to the gross.
  summaz_120101(t, {27, false, false, 1000}, "00");
  EXPECT_EQ(t[B::s27], (vat_bucket{dec("787.40"), dec("212.60"), 1000}));

  vat_totals exempt;
  // With this code nothing is split off: the whole gross counts as net, still in the bucket of its
  // rate.
  summaz_120101(exempt, {27, false, false, 1000}, "01");
  EXPECT_EQ(exempt[B::s27], (vat_bucket{1000, 0, 1000}));
}

TEST(VatTotals, NetIsRoundedLineByLineHalfAwayFromZero) {
  // 0.03 / 1.20 lies exactly halfway, which tells this rounding from rounding to even, where the
  // result would be 0.02.
  EXPECT_EQ(net_of(dec("0.03"), 20), dec("0.03"));    // 0.025 exactly: up
  EXPECT_EQ(net_of(dec("-0.03"), 20), dec("-0.03"));  // and down for a reversal
  EXPECT_EQ(net_of(dec("1.27"), 27), dec("1.00"));
  EXPECT_EQ(net_of(dec("100"), 0), dec("100"));
  // 0.01 at 27 % is 0.00787...: each line adds 0.01, so three lines make a
  // net of 0.03, not the rounded net of 0.03 gross (0.02).
  vat_totals t;
  for (int i = 0; i < 3; ++i) summaz_120101(t, {27, false, false, dec("0.01")}, "00");
  EXPECT_EQ(t[B::s27], (vat_bucket{dec("0.03"), 0, dec("0.03")}));
  // A reversal takes the same amounts back.
  for (int i = 0; i < 3; ++i) summaz_120101(t, {27, false, false, dec("-0.01")}, "00");
  EXPECT_EQ(t[B::s27], vat_bucket{});
}

TEST(VatTotals, BucketsByRoutineRateAndCorrection) {
  const auto pre = vat_routine::summaz, mid = vat_routine::summaz_090701,
             now = vat_routine::summaz_120101;
  // An empty bucket means that the line enters no total.
  struct row {
    vat_routine routine;
    int rate;
    bool tam, correction;
    std::optional<B> bucket;
  };
  // The same rate can have a bucket in one routine and none in another: 27 counts only in the
  // newest, 15 and 12 only in the older two. The correction flag switches to the sk buckets, and
  // tam goes before the rate, so a zero rate with tam never lands in sk0.
  const row rows[] = {
      {now, 25, false, false, B::s25}, {now, 27, false, false, B::s27},
      {now, 20, false, false, {}},     {now, 0, true, false, B::stam},
      {now, 0, false, false, {}},      {now, 0, true, true, B::sktam},
      {now, 20, false, true, B::sk20}, {now, 25, false, true, B::sk25},
      {now, 27, false, true, B::sk27}, {now, 0, false, true, {}},
      {now, 12, false, true, {}},      {mid, 15, false, false, B::s15},
      {mid, 20, false, false, B::s20}, {mid, 25, false, false, B::s25},
      {mid, 27, false, false, {}},     {mid, 0, true, false, B::stam},
      {mid, 0, false, true, B::sk0},   {mid, 12, false, true, B::sk12},
      {mid, 15, false, true, B::sk15}, {mid, 20, false, true, B::sk20},
      {mid, 25, false, true, B::sk25}, {mid, 27, false, true, {}},
      {pre, 15, false, false, B::s15}, {pre, 20, false, false, B::s20},
      {pre, 25, false, false, {}},     {pre, 0, false, true, B::sk0},
      {pre, 12, false, true, B::sk12}, {pre, 15, false, true, B::sk15},
      {pre, 20, false, true, B::sk20}, {pre, 25, false, true, {}},
      {pre, 0, true, true, B::sktam},  {pre, 5, false, false, {}},
  };
  for (const row& r : rows) {
    // Names the failing row, since the expectation below is shared by the whole table.
    SCOPED_TRACE(::testing::Message() << int(r.routine) << " rate " << r.rate << " tam " << r.tam
                                      << " corr " << r.correction);
    EXPECT_EQ(bucket_for(r.routine, {r.rate, r.tam, r.correction, 100}), r.bucket);
  }
}

// Each change is checked on the last day of the old routine and the first day of the new one.
TEST(VatTotals, RoutineChangesOnItsFirstDay) {
  EXPECT_EQ(vat_routine_for(ymd(2009, 6, 30)), vat_routine::summaz);
  EXPECT_EQ(vat_routine_for(ymd(2009, 7, 1)), vat_routine::summaz_090701);
  EXPECT_EQ(vat_routine_for(ymd(2011, 12, 31)), vat_routine::summaz_090701);
  EXPECT_EQ(vat_routine_for(ymd(2012, 1, 1)), vat_routine::summaz_120101);
}

TEST(VatTotals, TamAndRateZeroAndUnsummedLines) {
  vat_totals t;
  add_to_totals(t, vat_routine::summaz_090701, {0, true, true, 500}, "00");
  add_to_totals(t, vat_routine::summaz_090701, {0, false, true, 300}, "00");
  add_to_totals(t, vat_routine::summaz_120101, {0, false, true, 300}, "00");   // no bucket
  add_to_totals(t, vat_routine::summaz_120101, {5, false, false, 300}, "00");  // no bucket
  EXPECT_EQ(t[B::sktam], (vat_bucket{500, 0, 500}));
  EXPECT_EQ(t[B::sk0], (vat_bucket{300, 0, 300}));
  vat_bucket sum;
  // Only 500 and 300 arrive. The two lines without a bucket are dropped silently, so the total is
  // 800 and not 1400.
  for (const vat_bucket& b : t.buckets) sum.brutto += b.brutto;
  EXPECT_EQ(sum.brutto, Decimal{800});
}

}  // namespace
}  // namespace balnex::settlement
