/*
 * Exercises the checks that run when a header box of the prescription form is left, together with
 * the small aids offered when some boxes are entered. The checks take plain values, so no table is
 * opened; even the diagnosis catalogue is passed in as a callable. A check answers with a verdict
 * of kind pass, warn or block plus the message to show, and comparing whole verdicts also ties
 * down text, title and icon. Checks that can also rewrite or derive a field return that value
 * beside the verdict.
 */
#include "prescriptions/header_checks.h"

#include <gtest/gtest.h>

#include "prescriptions/redemption.h"
#include "prescriptions/specialist.h"
#include "prescriptions/typing_aids.h"

namespace balnex::prescriptions {
namespace {

// The result of from_ymd is dereferenced without a test, so pass only dates that exist in the
// calendar.
Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// The closing day itself still belongs to the closed period, so 2024.03.15 warns and 2024.03.16 is
// the first date to pass. An empty date warns in the same way.
TEST(record_date_leave, warns_unless_later_than_the_last_closed_period) {
  const Date tbzar = ymd(2024, 3, 15);
  EXPECT_EQ(record_date_leave(ymd(2024, 3, 16), tbzar).kind, verdict::pass);
  // The message names the first open day, which is the closing date plus one: 2024.03.15 gives
  // 2024.03.16.
  const leave_verdict expected = leave_verdict::warn(exclamation(
      "Hibás / üres elszámolási dátum !\nElszámolási időszak kezdete :2024.03.16", "Hiba"));
  EXPECT_EQ(record_date_leave(ymd(2024, 3, 15), tbzar), expected);
  EXPECT_EQ(record_date_leave(Date{}, tbzar), expected);
}

// An empty country counts as domestic, just like 348. With 040 even "AT-12345" passes, because the
// number is not checked at all. For a domestic patient the digits are weighted 3 and 7 in turn:
// 12345678 sums to 188, so the ninth digit must be 8 and 123456789 is blocked. An empty number
// passes, and blanks around a number are ignored.
TEST(taj_leave, checks_a_domestic_patient_only) {
  struct taj_case {
    const char* taj;
    const char* orszag;
    bool blocks;
  } cases[] = {
      {"123456788", "", false},      {"123456789", "", true},    {"123456789", "348", true},
      {"123456789", "040", false},   {"AT-12345", "040", false}, {"", "", false},
      {" 123456788 ", "348", false}, {"12345678", "", true},
  };
  for (const auto& c : cases) {
    const leave_verdict v = taj_leave(c.taj, c.orszag);
    EXPECT_EQ(v.kind, c.blocks ? verdict::block : verdict::pass) << c.taj << " " << c.orszag;
    if (c.blocks) {
      EXPECT_EQ(v, leave_verdict::block(exclamation("Hibás TAJ szám!")));
    }
  }
  // A country of blanks is treated as domestic too, so the box stays disabled for it as it does
  // for 348.
  EXPECT_FALSE(form_type_box_enabled(" "));
  EXPECT_FALSE(form_type_box_enabled("348"));
  EXPECT_TRUE(form_type_box_enabled("999"));
}

// Two checks run in order. Without a correction the code must first have the right form, so an
// empty or lower-case one blocks before the catalogue matters. With a correction the form is not
// enforced, and "x.1" only warns because the catalogue lacks it. An empty code with a correction
// becomes 00000 and passes although this catalogue does not know 00000, so the filler must not be
// looked up.
TEST(bno_leave, needs_a_code_without_a_correction_and_makes_an_empty_one_00000_with_one) {
  const bno_catalogue catalogue = [](std::string_view code) { return code == "M5410"; };
  struct bno_case {
    const char* bno;
    const char* korr;
    const char* stored;
    verdict kind;
    const char* text;
  } cases[] = {
      {"M5410", "", "M5410", verdict::pass, ""},
      {"", "", "", verdict::block, "Hibás BNO kód!"},
      {"m5410", "", "m5410", verdict::block, "Hibás BNO kód!"},
      {"", "42", "00000", verdict::pass, ""},
      {"Z9999", "", "Z9999", verdict::warn, "A megadott BNO nem érvényes a BNO törzsben!"},
      {"x.1", "41", "x.1", verdict::warn, "A megadott BNO nem érvényes a BNO törzsben!"},
  };
  for (const auto& c : cases) {
    const bno_left left = bno_leave(c.bno, c.korr, catalogue);
    EXPECT_EQ(left.bno, c.stored) << c.bno;
    EXPECT_EQ(left.result.kind, c.kind) << c.bno;
    if (c.kind != verdict::pass) {
      EXPECT_EQ(left.result, (leave_verdict{c.kind, exclamation(c.text, "Hiba")})) << c.bno;
    }
  }
  // Without the diagnosis catalogue no code is looked up.
  EXPECT_EQ(bno_leave("Z9999", "", {}).result.kind, verdict::pass);
  // The filter for typed characters takes a lower-case letter, though "m5410" is refused on
  // leaving the box, so the two rules are not interchangeable.
  EXPECT_TRUE(bno_character_accepted(U'q'));
  EXPECT_FALSE(bno_character_accepted(U'é'));
  EXPECT_FALSE(bno_character_accepted(U' '));
  EXPECT_FALSE(bno_character_accepted(U'.'));
}

// An empty value is fine for public care and for the substitutable mark but draws a warning for
// the ÁNTSZ number. The severity differs as well: a bad ÁNTSZ number only warns, while the other
// two block.
TEST(header_checks, public_care_antsz_and_substitutable) {
  EXPECT_EQ(public_care_leave("").kind, verdict::pass);
  EXPECT_EQ(public_care_leave("1234567890123").kind, verdict::pass);
  EXPECT_EQ(public_care_leave("12345A"),
            leave_verdict::block(stop_message("Hibás karaktersorozat!", "Hiba")));
  EXPECT_TRUE(public_care_box_enabled(3));
  EXPECT_FALSE(public_care_box_enabled(1));

  EXPECT_EQ(antsz_leave("AB12cd34E").kind, verdict::pass);
  // Each sample breaks one rule: eight characters instead of nine, a blank inside, an accented
  // letter, and nothing typed.
  for (const char* wrong : {"AB12CD34", "AB12 D34E", "ÁB12CD34E", ""})
    EXPECT_EQ(antsz_leave(wrong), leave_verdict::warn(exclamation("Hibás ÁNTSZ szám!", "Hiba")))
        << wrong;

  for (const char* ok : {"", "I", "N"}) EXPECT_EQ(substitutable_leave(ok).kind, verdict::pass);
  EXPECT_EQ(substitutable_leave("X"),
            leave_verdict::block(exclamation("A mező tartalma csak I, N lehet!", "Hiba")));
}

// Day counts run from the prescribing date, here 2024.01.10. Days 0 to 30 pass, 31 to 183 get the
// long warning, and 184 or more, or a day before prescribing, get the short one. Both are of kind
// warn, so only text and title tell them apart. If either date is empty, nothing is checked.
TEST(redemption_leave, warns_beyond_30_days_and_refuses_beyond_183_or_before_prescribing) {
  const Date fdat = ymd(2024, 1, 10);
  const leave_verdict late = leave_verdict::warn(exclamation(
      "30-183 nap közötti vény beváltási dátum csak 18 éves kor alatti csoportos gyógyúszás "
      "ellátás esetén lehet !",
      "Figyelmeztetés!!"));
  const leave_verdict wrong = leave_verdict::warn(exclamation("Hibás beváltás dátum !", "Hiba"));
  struct day_case {
    int days;
    leave_verdict expected;
  } cases[] = {{0, leave_verdict::pass()},
               {30, leave_verdict::pass()},
               {31, late},
               {40, late},
               {183, late},
               {184, wrong},
               {200, wrong},
               {-1, wrong}};
  for (const auto& c : cases)
    EXPECT_EQ(redemption_leave(fdat.add_days(c.days), fdat), c.expected) << c.days;
  EXPECT_EQ(redemption_leave(Date{}, fdat).kind, verdict::pass);
  EXPECT_EQ(redemption_leave(fdat, Date{}).kind, verdict::pass);
}

// Months are counted from year and month alone, so 2023.11.30 to 2024.02.01 gives "03" although
// only 63 days lie between.
TEST(specialist, counts_calendar_months_and_caps_them_at_99) {
  const Date february = ymd(2024, 2, 1);
  const recommendation_left three = recommendation_leave(ymd(2023, 11, 30), february);
  EXPECT_EQ(three.result.kind, verdict::pass);
  EXPECT_EQ(three.szjdat, "03");
  EXPECT_EQ(recommendation_leave(ymd(2015, 2, 1), february).szjdat, "99");  // nine years
  EXPECT_EQ(recommendation_leave(ymd(2016, 2, 1), february).szjdat, "96");
  // Up to 96 months the count is written as it is. A span of 97 is already stored as "99", so "97"
  // does not come out of this case.
  EXPECT_EQ(recommendation_leave(ymd(2016, 1, 1), february).szjdat, "99");  // 97
  EXPECT_EQ(recommendation_leave(february, february).szjdat, "00");

  // The dates are compared by day, so one day later within the same month blocks, although the
  // month difference would be 0.
  const recommendation_left later = recommendation_leave(ymd(2024, 2, 2), february);
  EXPECT_EQ(later.result,
            leave_verdict::block(exclamation("Nem lehet a Felírás dátumánál későbbi!", "Hiba")));
  EXPECT_FALSE(later.szjdat);
  // Either date empty: nothing computed, the stored months stay.
  EXPECT_FALSE(recommendation_leave(Date{}, february).szjdat);
  EXPECT_EQ(recommendation_leave(ymd(2024, 3, 1), Date{}).result.kind, verdict::pass);
}

// The month of the first date wins when it is set. The year of the record date is offered only if
// both other dates are empty; the second date alone gives nothing.
TEST(typing_aids, type_ahead_the_remembered_month_or_the_record_year) {
  const Date datum = ymd(2024, 3, 5);
  EXPECT_EQ(prescribing_date_entry(ymd(2024, 2, 20), ymd(2024, 1, 1), datum).typed_ahead,
            "2024.02");
  EXPECT_EQ(prescribing_date_entry(Date{}, Date{}, datum).typed_ahead, "2024");
  EXPECT_TRUE(prescribing_date_entry(Date{}, ymd(2024, 1, 1), datum).empty());
  // A suggested date is set whole and takes precedence. Without one, only year and month of the
  // prescribing date are typed ahead, so 2023.12.20 gives "2023.12".
  EXPECT_EQ(redemption_date_entry(ymd(2024, 7, 11), ymd(2024, 2, 20), Date{}, datum).set_to,
            ymd(2024, 7, 11));
  EXPECT_EQ(redemption_date_entry(std::nullopt, ymd(2023, 12, 20), Date{}, datum).typed_ahead,
            "2023.12");
  // The ÁNTSZ number is offered only into an empty box, and only when the stamp digits match those
  // inside the identifier: 212301234567890102 contains 12345, not 654321.
  EXPECT_EQ(antsz_entry("", "12345", "212301234567890102", "AB12CD34E"), "AB12CD34E");
  EXPECT_FALSE(antsz_entry("", "654321", "212301234567890102", "AB12CD34E"));
  EXPECT_FALSE(antsz_entry("X", "12345", "212301234567890102", "AB12CD34E"));
}

}  // namespace
}  // namespace balnex::prescriptions
