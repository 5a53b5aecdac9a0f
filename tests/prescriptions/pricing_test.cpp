/*
 * Checks how the price, the support and the patient's part of one occasion follow from its day,
 * the legal title, the service's permissions and the redemption date. The first tests call
 * price_occasion on price sets built by hand, with no tables. The last runs tbszamol on rows of an
 * in-memory company: it looks up the row's service in cikkek, works out the amounts and stores
 * them in the row.
 */
#include "prescriptions/pricing.h"

#include <gtest/gtest.h>

#include "rx_company.h"

namespace balnex::prescriptions {
namespace {

using testing::rx_company;
using testing::serial;
using testing::ymd;

// The current set comes first, then the previous one. They differ in every field, so an amount
// taken from the wrong set shows.
service_prices bath(title_permissions permitted = {}) {
  return {{1500, 1200, 1000, 1300, " 27", " 50"}, {1400, 1100, 900, 1250, "  5", " 70"}, permitted};
}
// Both sets are equal here, so the day of the occasion cannot affect the result.
service_prices priced(Decimal far, Decimal tbar, title_permissions permitted) {
  return {{far, tbar, 100, 0, "TAM", " 50"}, {far, tbar, 100, 0, "TAM", " 50"}, permitted};
}

const Date now = ymd(2024, 3, 5);

TEST(price_occasion, takes_the_old_set_before_2012_07_01_and_the_current_one_from_it) {
  EXPECT_EQ(price_occasion(bath(), ymd(2012, 6, 30), 1, now),
            (occasion_amounts{1400, 1100, 900, 900, 0, 500, "  5", " 70", 1}));
  EXPECT_EQ(price_occasion(bath(), ymd(2012, 7, 1), 1, now),
            (occasion_amounts{1500, 1200, 1000, 1000, 0, 500, " 27", " 50", 1}));
  // An occasion without a date takes the previous set.
  EXPECT_EQ(price_occasion(bath(), Date{}, 1, now).far, Decimal(1400));
}

// In every case tbft and terit add up to far. Title 3 redeemed on 2006.07.01 gets the tbar of 1200
// as tbft, kvaft is 1200 - 1000 = 200 and terit is 1500 - 1200 = 300; a day earlier, or with no
// redemption date, the whole 1500 is support. Title 4 pays the smaller of far and tbar: 700 for
// 900/700, 600 for 600/700.
TEST(price_occasion, applies_every_legal_title_row) {
  const title_permissions all{true, true, true, true, true};
  struct title_case {
    const char* what;
    service_prices service;
    int jog;
    Date bdat;
    Decimal tbft, kvaft, terit;
  } cases[] = {
      {"defence", bath(all), 2, now, 1500, 500, 0},
      {"defence without permission", bath(), 2, now, 0, 0, 1500},
      {"public care redeemed 2006.06.30", bath(all), 3, ymd(2006, 6, 30), 1500, 500, 0},
      {"public care redeemed 2006.07.01", bath(all), 3, ymd(2006, 7, 1), 1200, 200, 300},
      {"public care without redemption date", bath(all), 3, Date{}, 1500, 500, 0},
      {"public care without permission", bath(), 3, now, 0, 0, 1500},
      {"work accident 900/700", priced(900, 700, all), 4, now, 700, 0, 200},
      {"work accident 600/700", priced(600, 700, all), 4, now, 600, 0, 0},
      {"work accident without permission", priced(900, 700, {}), 4, now, 0, 0, 900},
      {"EÜ 100% 900/700", priced(900, 700, all), 5, now, 700, 0, 200},
      {"EÜ 100% without permission", priced(900, 700, {}), 5, now, 0, 0, 900},
      {"EÜ 90%", bath(all), 6, now, 1300, 0, 200},
      {"EÜ 90% without permission", bath(), 6, now, 0, 0, 1500},
      {"normative", bath(), 1, now, 1000, 0, 500},
  };
  for (const auto& c : cases) {
    const occasion_amounts a = price_occasion(c.service, now, c.jog, c.bdat);
    EXPECT_EQ(a.tbft, c.tbft) << c.what;
    EXPECT_EQ(a.kvaft, c.kvaft) << c.what;
    EXPECT_EQ(a.terit, c.terit) << c.what;
    EXPECT_EQ(a.etbft, c.service.current.tbft) << c.what;  // the catalogue's, before the title
    EXPECT_EQ(a.jog, c.jog) << c.what;
  }
}

TEST(tbszamol, writes_the_occasion_and_leaves_it_alone_without_its_service) {
  rx_company co;
  co.add_service({.cikk = "211111120",
                  .far = 1500,
                  .tbar = 1200,
                  .tbft = 1000,
                  .r90ft = 1300,
                  .rfar = 1400,
                  .rtbar = 1100,
                  .rtbft = 900,
                  .rr90ft = 1250,
                  .permitted = {.rhon = true}});
  const std::uint32_t dated = co.add_occasion(42, "211111120", 1, ymd(2012, 7, 1));
  ASSERT_TRUE(tbszamol(co.forgdat(), dated, co.tables().cikkek, 2, now));
  const auto rows = co.occasions(42, "211111120");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].far, Decimal(1500));
  EXPECT_EQ(rows[0].tbar, Decimal(1200));
  EXPECT_EQ(rows[0].tbft, Decimal(1500));
  EXPECT_EQ(rows[0].etbft, Decimal(1000));
  EXPECT_EQ(rows[0].kvaft, Decimal(500));
  EXPECT_EQ(rows[0].terit, Decimal(0));
  EXPECT_EQ(rows[0].afa, " 27");
  EXPECT_EQ(rows[0].tbsz, " 50");
  EXPECT_EQ(rows[0].jog, 2);

  const std::uint32_t orphan = co.add_occasion(42, "299999990", 1, now);
  // A marker value: tbszamol returns false for a code that cikkek lacks, and 777 must still be
  // there afterwards.
  co.forgdat().replace_number(orphan, "far", 777);
  EXPECT_FALSE(tbszamol(co.forgdat(), orphan, co.tables().cikkek, 1, now));
  EXPECT_EQ(co.occasions(42, "299999990")[0].far, Decimal(777));
}

}  // namespace
}  // namespace balnex::prescriptions
