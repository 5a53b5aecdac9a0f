// The occasions window's rules: the recount with its re-sort and
// renumbering, the signed sums, recording picked days and removing a
// date, the calendar's request and answer, and the view-only mode.
#include <gtest/gtest.h>

#include "occasions_fixture.h"
#include "prescriptions/occasions/occasion_session.h"
#include "prescriptions/occasions/rogzit.h"
#include "prescriptions/occasions/summaz.h"
#include "prescriptions/rx_rows.h"
#include "routines/scripted_message_box.h"

namespace balnex::prescriptions {
namespace {

using namespace testing;

// One line's stored sums, as text with two decimals, so an expected set can be written as literals
// and a failed EXPECT_EQ prints them through operator<<. The defaulted comparison takes in afa and
// tmenny too.
struct line_sums {
  std::string ertek, tbtam, terit, afa;
  int tmenny;
  friend bool operator==(const line_sums&, const line_sums&) = default;
};
std::ostream& operator<<(std::ostream& o, const line_sums& s) {
  return o << s.ertek << " " << s.tbtam << " " << s.terit << " [" << s.afa << "] " << s.tmenny;
}
// Reads the sums from the forgtet row itself, not from the session's totals, so a test sees what
// was written to the table.
line_sums sums_of(occasions_company& f) {
  store::tagged_table& t = f.co.forgtet();
  return {stored_number(t, f.line, "ertek").to_file(2), stored_number(t, f.line, "tbtam").to_file(2),
          stored_number(t, f.line, "terit").to_file(2), text_of(t, f.line, "afa"),
          stored_count(t, f.line, "tmenny")};
}

// Every byte of the three prescription tables, to show nothing changed.
std::string table_bytes(occasions_company& f) {
  std::string all;
  // Records count from 1, deleted ones included, so an appended row lengthens the string and an
  // edited field changes it.
  for (store::tagged_table* t : {&f.co.forg(), &f.co.forgtet(), &f.co.forgdat()})
    for (std::uint32_t r = 1; r <= t->record_count_with_deleted(); ++r)
      all += std::string(reinterpret_cast<const char*>(t->record(r).bytes().data()),
                         t->record(r).bytes().size());
  return all;
}

// A calendar that answers as told and remembers what it was asked.
struct fake_calendar {
  explicit fake_calendar(std::string a) : answer(std::move(a)) {}
  std::string answer;
  std::vector<calendar_ask> asked;
  // The callback holds a pointer to this object, so the fake must outlive it. It reads answer when
  // called, which lets a test change the answer between two recordings.
  std::function<std::string(const calendar_ask&)> pick() {
    return [this](const calendar_ask& a) {
      asked.push_back(a);
      return answer;
    };
  }
};

// Puts a comma after every date, the last one too: two days give "2024.10.14,2024.10.04,". That is
// the several-day answer; the single-day one has no comma.
std::string days(std::initializer_list<Date> ds) {
  std::string s;
  for (Date d : ds) s += d.to_text() + ",";
  return s;
}

TEST(summaz, moves_dated_rows_first_in_date_order_and_numbers_from_one) {
  // Rows out of order, with gaps and an undated row between dated ones.
  occasions_company f(5, {ymd(2024, 10, 9), Date{}, ymd(2024, 10, 4), ymd(2024, 10, 4)});
  occasion_values v;
  EXPECT_EQ(summaz(f.co.tables(), occasion_line_of(f.co.tables(), f.line), v), 2);
  const auto rows = f.rows();
  ASSERT_EQ(rows.size(), 5u);
  // The two rows of 4 October stay separate occasions, numbered 1 and 2; the 9th becomes 3 and the
  // undated rows take 4 and 5.
  const std::vector<Date> dates = {ymd(2024, 10, 4), ymd(2024, 10, 4), ymd(2024, 10, 9), Date{},
                                   Date{}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rows[i].ksor, i + 1);
    EXPECT_EQ(rows[i].kdat, dates[i]);
  }
  EXPECT_EQ(v.uressor, 2);
  EXPECT_EQ(v.utsodat, ymd(2024, 10, 9));
  EXPECT_EQ(v.forgdati, (std::vector<Date>{ymd(2024, 10, 4), ymd(2024, 10, 4), ymd(2024, 10, 9)}));
  EXPECT_EQ(sums_of(f), (line_sums{"0.00", "0.00", "0.00", "", 3}));  // unpriced rows sum to 0
}

TEST(occasion_session, records_three_days_among_four_dated_rows_in_date_order) {
  occasions_company f(10, {ymd(2024, 10, 7), ymd(2024, 10, 8), ymd(2024, 10, 9), ymd(2024, 10, 10)});
  occasion_session s(f.co.tables(), f.forg, f.line, false);
  s.activate();
  // The rows dated before the window opened get their prices at the first
  // recording, with every other dated row.
  EXPECT_EQ(s.count_label(), "6 kitöltetlen kezelés");
  ASSERT_TRUE(s.calendar_button_shown());
  // The days come unsorted, and 4 October lies before the four dates already there, so a right
  // result needs a re-sort of the whole line, not just empty rows filled at the end.
  fake_calendar cal{days({ymd(2024, 10, 14), ymd(2024, 10, 4), ymd(2024, 10, 15)})};
  scripted_message_box mb;
  EXPECT_EQ(s.mark_days(cal.pick(), mb), marking::recorded);

  ASSERT_EQ(cal.asked.size(), 1u);
  EXPECT_EQ(cal.asked[0].start, ymd(2024, 10, 10));  // the latest date met
  // As many days as there are rows still without a date: 10 - 4.
  EXPECT_EQ(cal.asked[0].maxnapdb, 6);
  EXPECT_EQ(cal.asked[0].redeemed, ymd(2024, 10, 3));
  EXPECT_EQ(cal.asked[0].minyear, 2010);
  EXPECT_EQ(cal.asked[0].maxyear, 2050);

  EXPECT_EQ(row_texts(f.rows()), ten_rows_after_three_days());
  EXPECT_EQ(s.count_label(), "3 kitöltetlen kezelés");
  EXPECT_EQ(mb.texts(), std::vector<std::string>{"3 kezelés rögzítve."});
  EXPECT_EQ(mb.messages()[0].icon, mb_icon::information);
  EXPECT_EQ(mb.messages()[0].title, "");
  // Seven dated rows: 7 x 1500.50 = 10503.50, 7 x 1000 = 7000 and 7 x 500.50 = 3503.50. The four
  // older rows are in the sums because the recording priced them as well.
  EXPECT_EQ(sums_of(f), (line_sums{"10503.50", "7000.00", "3503.50", "", 7}));
  EXPECT_EQ(s.totals().tbertek, Decimal(8400));
  EXPECT_EQ(s.values().uressor, 3);
}

TEST(occasion_session, a_day_picked_twice_gives_two_occasions_on_it) {
  occasions_company f(3);
  occasion_session s(f.co.tables(), f.forg, f.line, false);
  s.activate();
  // One row is used per mention of a day, so the two equal dates take two of the three rows and
  // leave one empty.
  fake_calendar cal{days({ymd(2024, 10, 7), ymd(2024, 10, 7)})};
  scripted_message_box mb;
  s.mark_days(cal.pick(), mb);
  EXPECT_EQ(cal.asked[0].start, ymd(2024, 10, 3));  // no dated row: the redemption date
  EXPECT_EQ(row_texts(f.rows()), priced_then_empty({ymd(2024, 10, 7), ymd(2024, 10, 7)}, 3));
  EXPECT_EQ(mb.texts(), std::vector<std::string>{"2 kezelés rögzítve."});
  EXPECT_EQ(s.count_label(), "1 kitöltetlen kezelés");
}

TEST(occasion_session, removing_the_second_of_five_dates_renumbers_and_moves_it_last) {
  occasions_company f(5);
  occasion_session s(f.co.tables(), f.forg, f.line, false);
  s.activate();
  fake_calendar cal{days({ymd(2024, 10, 4), ymd(2024, 10, 5), ymd(2024, 10, 6), ymd(2024, 10, 7),
                          ymd(2024, 10, 8)})};
  scripted_message_box mb;
  s.mark_days(cal.pick(), mb);
  EXPECT_EQ(s.count_label(), "");  // every row has a date
  // rows() is in date order, so index 1 is 5 October. The row loses its date but stays in the
  // line: five rows remain, the undated one now last as number 5.
  s.remove_date(s.rows()[1]);
  EXPECT_EQ(row_texts(f.rows()), priced_then_empty({ymd(2024, 10, 4), ymd(2024, 10, 6),
                                                    ymd(2024, 10, 7), ymd(2024, 10, 8)},
                                                   5));
  EXPECT_EQ(s.count_label(), "1 kitöltetlen kezelés");
  // 4 x 1500.50, 4 x 1000 and 4 x 500.50: the removed day's amounts are gone from the sums.
  EXPECT_EQ(sums_of(f), (line_sums{"6002.00", "4000.00", "2002.00", "", 4}));
}

TEST(occasion_session, a_reversal_line_sums_negative_and_counts_up) {
  occasions_company f(3, {}, -3);
  occasion_session s(f.co.tables(), f.forg, f.line, false);
  s.activate();
  fake_calendar cal{days({ymd(2024, 10, 4), ymd(2024, 10, 5)})};
  scripted_message_box mb;
  s.mark_days(cal.pick(), mb);
  // The sign comes from the line, not from the rows: -(2 x 1500.50) = -3001.00, while tmenny still
  // counts the two dated rows as plus 2.
  EXPECT_EQ(sums_of(f), (line_sums{"-3001.00", "-2000.00", "-1001.00", "", 2}));
  EXPECT_EQ(s.totals().tbertek, Decimal(-2400));
  EXPECT_EQ(f.rows()[0].far, Decimal::parse("1500.50").value());  // rows stay positive
}

TEST(occasion_session, view_only_writes_nothing_and_offers_no_buttons) {
  // The rows stand out of date order, so a recount that wrote its re-sort would change the bytes
  // compared below.
  occasions_company f(4, {ymd(2024, 10, 9), Date{}, ymd(2024, 10, 4)});
  // Taken before the session is built, so its construction and activate() are covered as well as
  // the two refused calls.
  const std::string before = table_bytes(f);
  occasion_session s(f.co.tables(), f.forg, f.line, true);
  s.activate();
  EXPECT_FALSE(s.calendar_button_shown());
  EXPECT_FALSE(s.delete_button_shown());
  EXPECT_EQ(s.count_label(), "");
  scripted_message_box mb;
  fake_calendar cal{days({ymd(2024, 10, 7)})};
  // The refusal comes before the calendar is asked, as cal.asked staying empty shows, and before
  // any write.
  EXPECT_THROW(s.mark_days(cal.pick(), mb), std::logic_error);
  EXPECT_THROW(s.remove_date(s.rows()[1]), std::logic_error);
  EXPECT_EQ(table_bytes(f), before);
  EXPECT_TRUE(cal.asked.empty());
}

TEST(occasion_session, asks_for_several_days_while_more_than_one_row_is_empty) {
  occasions_company f(3, {ymd(2024, 10, 9)});
  occasion_session s(f.co.tables(), f.forg, f.line, false);
  s.activate();
  EXPECT_TRUE(s.calendar_request().multi_day());
  EXPECT_EQ(s.calendar_request().maxnapdb, 2);
  scripted_message_box mb;
  fake_calendar cal{days({ymd(2024, 10, 10)})};
  s.mark_days(cal.pick(), mb);
  EXPECT_FALSE(s.calendar_request().multi_day());  // one row left: a single day
  // The single-day answer is the date alone, and may be before redemption.
  cal.answer = "2024.10.01";
  // The second recording puts 1 October, two days before the redemption date of 3 October, into
  // the last empty row; the re-sort then makes it the first.
  s.mark_days(cal.pick(), mb);
  EXPECT_EQ(f.rows()[0].kdat, ymd(2024, 10, 1));
  EXPECT_EQ(s.count_label(), "");
}

TEST(occasion_session, a_calendar_left_without_a_day_records_nothing) {
  // Both forms of no answer: nothing at all, and the text of a date with its digits blank.
  for (const char* answer : {"", "    .  .  "}) {
    occasions_company f(3, {ymd(2024, 10, 9)});
    occasion_session s(f.co.tables(), f.forg, f.line, false);
    s.activate();
    const std::string before = table_bytes(f);
    scripted_message_box mb;
    fake_calendar cal{answer};
    EXPECT_EQ(s.mark_days(cal.pick(), mb), marking::nothing_picked) << answer;
    EXPECT_EQ(table_bytes(f), before) << answer;
    EXPECT_TRUE(mb.texts().empty()) << answer;
  }
}

TEST(occasion_session, a_line_dated_to_its_prescribed_count_closes_the_window) {
  struct reached_case {
    const char* what;
    int fmenny, menny;
  } cases[] = {{"prescribed count dated", 2, 2},
               // fewer settled than prescribed, all of them dated: no row could take a day
               {"settled rows all dated", 3, 2}};
  for (const auto& c : cases) {
    // Both rows are dated in either case, so the two cases differ only in fmenny: 2 is reached by
    // the two dates, 3 is not, and the window closes all the same.
    occasions_company f(c.menny, {ymd(2024, 10, 4), ymd(2024, 10, 5)});
    put_number(f.co.forgtet(), f.line, "fmenny", c.fmenny);
    occasion_session s(f.co.tables(), f.forg, f.line, false);
    s.activate();
    const std::string before = table_bytes(f);
    scripted_message_box mb;
    // A usable day is ready, so the empty cal.asked below shows that the check runs before the
    // calendar.
    fake_calendar cal{days({ymd(2024, 10, 7)})};
    EXPECT_EQ(s.mark_days(cal.pick(), mb), marking::closes) << c.what;
    EXPECT_TRUE(cal.asked.empty()) << c.what;
    EXPECT_EQ(mb.texts(), std::vector<std::string>{"Elértük a tervezett kezelésszámot!"}) << c.what;
    EXPECT_EQ(mb.messages()[0].icon, mb_icon::stop);
    EXPECT_EQ(table_bytes(f), before) << c.what;
  }
}

TEST(occasion_session, prices_every_dated_row_under_the_present_title) {
  // Rows dated before the window and priced under title 1; the title is
  // now defence without permission: every dated row loses its support.
  occasions_company f(3, {ymd(2012, 6, 30)});
  f.co.forg().replace_number(f.forg, "jog", 2);
  occasion_session s(f.co.tables(), f.forg, f.line, false);
  s.activate();
  scripted_message_box mb;
  fake_calendar cal{days({ymd(2012, 7, 1)})};
  s.mark_days(cal.pick(), mb);
  // The columns run ksor, kdat, far, tbar, tbft, etbft, kvaft, terit, afa, tbsz, jog. The two days
  // lie on either side of the 2012.07.01 change of price set, hence 1400.00 and 1500.50. In both
  // rows tbft and kvaft are 0 and terit is the full price, while etbft keeps the catalogue's
  // support.
  EXPECT_EQ(row_texts(f.rows()),
            (std::vector<std::string>{
                "1 2012.06.30 1400.00 1100.00 0.00 900.00 0.00 1400.00 [  5] [ 70] 2",
                "2 2012.07.01 1500.50 1200.00 0.00 1000.00 0.00 1500.50 [ 27] [ 50] 2",
                empty_row(3)}));
}

TEST(picked_days, reads_the_calendar_answer) {
  // Days come back in ascending order with repeats kept, and the trailing comma adds none. An
  // unreadable entry ends the reading: of 23 October, xxxx.10.07 and 1 October only the 23rd is
  // left, since the 1st stands after the bad one.
  struct answer_case {
    const char* answer;
    std::vector<Date> days;
  } cases[] = {
      {"", {}},
      {"    .  .  ", {}},
      {"2024.10.23", {ymd(2024, 10, 23)}},
      {"2024.10.23,2024.10.07,2024.10.23,", {ymd(2024, 10, 7), ymd(2024, 10, 23), ymd(2024, 10, 23)}},
      {"2024.10.23,xxxx.10.07,2024.10.01,", {ymd(2024, 10, 23)}},
  };
  for (const auto& c : cases) EXPECT_EQ(picked_days(c.answer), c.days) << c.answer;
}

}  // namespace
}  // namespace balnex::prescriptions
