// The amounts of a whole prescription: re-pricing after a change of the
// legal title, and the header totals.
#include <gtest/gtest.h>

#include "prescriptions/rx_rows.h"
#include "prescriptions/title_repricing.h"
#include "prescriptions/totals.h"
#include "routines/scripted_message_box.h"
#include "rx_company.h"

namespace balnex::prescriptions {
namespace {

using testing::rx_company;
using testing::serial;
using testing::ymd;

const std::string bath = "211111120";
const std::string mud = "211111131";

// Prescription 42 with two lines under title 1. The bath line has three occasions, two of them
// dated; the mud line has a count of -1 and one dated occasion. Only the bath service is permitted
// for title 2. The record numbers are kept because the tests read the stored fields by them.
struct company_with_lines : rx_company {
  std::uint32_t header, bath_line, mud_line;
  company_with_lines() {
    add_service(
        {.cikk = bath, .far = 1500, .tbar = 1200, .tbft = 1000, .permitted = {.rhon = true}});
    add_service({.cikk = mud, .far = 900, .tbar = 700, .tbft = 600});
    header = add_prescription({.sorszam = 42, .jog = 1});
    bath_line = add_line(42, bath, 3, 3);
    // The third occasion gets an empty date, which keeps it out of the pricing.
    for (int k = 1; k <= 3; ++k) add_occasion(42, bath, k, k <= 2 ? ymd(2024, 3, k) : Date{});
    mud_line = add_line(42, mud, -1);  // a reversal
    add_occasion(42, mud, 1, ymd(2024, 3, 4));
    // A leftover value that re-pricing has to clear; the first test checks that the field ends up
    // empty.
    forgtet().replace_text(bath_line, "afa", " 27");
  }
  Decimal line(std::uint32_t recno, const char* field) {
    return stored_number(forgtet(), recno, field);
  }
  Decimal head(const char* field) { return stored_number(forg(), header, field); }
};

TEST(reprice_after_title_change, prices_only_dated_occasions_and_signs_a_reversal) {
  company_with_lines co;
  const repricing_count n = reprice_after_title_change(co.tables(), serial(42), 2, Date{});
  EXPECT_EQ(n.lines, 2);
  // Two dated bath occasions and one dated mud occasion make three; the undated one is not
  // counted.
  EXPECT_EQ(n.priced, 3);
  // Defence, permitted: support = consumer price on both dated bath rows.
  EXPECT_EQ(co.line(co.bath_line, "ertek"), Decimal(3000));
  EXPECT_EQ(co.line(co.bath_line, "tbtam"), Decimal(3000));
  EXPECT_EQ(co.line(co.bath_line, "terit"), Decimal(0));
  EXPECT_EQ(text_of(co.forgtet(), co.bath_line, "afa"), "");
  // The dated occasion takes the new title 2, while the undated one keeps price and title at zero.
  const auto rows = co.occasions(42, bath);
  EXPECT_EQ(rows[1].jog, 2);
  EXPECT_TRUE(rows[2].kdat.empty());
  EXPECT_EQ(rows[2].far, Decimal(0));
  EXPECT_EQ(rows[2].jog, 0);
  // Defence without permission: no support, the patient pays it all,
  // taken negative on the reversal line.
  EXPECT_EQ(co.line(co.mud_line, "ertek"), Decimal(-900));
  EXPECT_EQ(co.line(co.mud_line, "tbtam"), Decimal(0));
  EXPECT_EQ(co.line(co.mud_line, "terit"), Decimal(-900));

  scripted_message_box mb;
  // Adds up the amounts stored in the lines, so it has to run after the re-pricing.
  EXPECT_TRUE(summaft(co.tables(), co.header, mb));
  EXPECT_TRUE(mb.messages().empty());
  // The reversal is subtracted by its sign: 3000 - 900 = 2100 in value, 3000 + 0 in support and 0
  // - 900 = -900 for the patient.
  EXPECT_EQ(co.head("sertek"), Decimal(2100));
  EXPECT_EQ(co.head("stbtam"), Decimal(3000));
  EXPECT_EQ(co.head("sterit"), Decimal(-900));
}

TEST(leave_title_box, clears_the_public_care_number_except_for_title_3_and_reprices) {
  company_with_lines co;
  co.forg().replace_text(co.header, "kgyszam", "1234567");
  // Both calls work on the same records, so the change to title 1 below starts from what title 3
  // has left.
  const title_box_left three = leave_title_box(co.tables(), co.header, 3, Date{});
  EXPECT_TRUE(three.public_care_enabled);
  EXPECT_EQ(text_of(co.forg(), co.header, "kgyszam"), "1234567");
  // Occasions without support still count as priced.
  EXPECT_EQ(three.repriced.priced, 3);
  // Public care is not permitted for either service: no support.
  EXPECT_EQ(co.line(co.bath_line, "tbtam"), Decimal(0));

  const title_box_left one = leave_title_box(co.tables(), co.header, 1, Date{});
  EXPECT_FALSE(one.public_care_enabled);
  EXPECT_EQ(text_of(co.forg(), co.header, "kgyszam"), "");
  // Title 1 supports each occasion with the tbft amount: 2 x 1000 = 2000 for the bath, and 600
  // taken negative for the reversed mud.
  EXPECT_EQ(co.line(co.bath_line, "tbtam"), Decimal(2000));
  EXPECT_EQ(co.line(co.mud_line, "tbtam"), Decimal(-600));
}

TEST(summaft, without_a_line_warns_and_leaves_the_totals) {
  company_with_lines co;
  // A marker value: finding 123 again at the end shows that the header was not overwritten with a
  // zero sum.
  co.forg().replace_number(co.header, "sertek", 123);
  for (std::uint32_t line : co.lines(42)) co.forgtet().delete_record(line);
  scripted_message_box mb;
  EXPECT_FALSE(summaft(co.tables(), co.header, mb));
  ASSERT_EQ(mb.messages().size(), 1u);
  EXPECT_EQ(mb.messages()[0].text, "Nincs rögzített kezelés.");
  EXPECT_EQ(mb.messages()[0].title, "Figyelem!");
  EXPECT_EQ(mb.messages()[0].icon, mb_icon::exclamation);
  EXPECT_EQ(co.head("sertek"), Decimal(123));
}

}  // namespace
}  // namespace balnex::prescriptions
