// The calendar picker's rules without a window: the grid, the cursor, the
// month changes and lock, marking and the result.
#include <QTest>

#include "routines/scripted_message_box.h"
#include "shell/calendar_model.h"
#include "shell/jo_datum.h"

using namespace balnex;
using namespace balnex::shell;

namespace {

// For real dates only: the optional is dereferenced unchecked.
Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }
// Handed to each model as the current day, so the results do not depend on the clock.
const Date today = ymd(2024, 10, 25);

// A maximum of 1 keeps the single-day mode, in which the first accepted click closes the calendar
// with that date.
calendar_request single(Date start, int minyear = 2020, int maxyear = 2050) {
  return {start, minyear, maxyear, 1, {}};
}

// A maximum above 1 turns on marking: clicks collect days until done or escape. Without a rule no
// day is refused for its date.
calendar_request multi(Date start, int max, std::function<bool(Date)> rule = {}) {
  return {start, 2010, 2050, max, std::move(rule)};
}

}  // namespace

// Drives calendar_model directly through clicks and keys. The scripted message box records what
// the user would have been told, so no window is needed.
class calendar_rules_test : public QObject {
  Q_OBJECT

 private slots:
  void grid_starts_on_the_monday() {
    scripted_message_box mb;
    // 2024.01.01 is a Monday: it stands in cell 0.
    calendar_model jan(single(ymd(2024, 1, 10)), today, mb);
    QCOMPARE(jan.firstday(), ymd(2024, 1, 1));
    QVERIFY(jan.cell(0).in_month);
    // 2024.12.01 is a Sunday: the 31 days reach into the sixth row.
    calendar_model dec(single(ymd(2024, 12, 5)), today, mb);
    // Cell 0 is Monday 2024.11.25, which puts December 1 in cell 6 and December 31 in cell 6 + 30
    // = 36. The 42 cells end on 2025.01.05.
    QCOMPARE(dec.firstday(), ymd(2024, 11, 25));
    QCOMPARE(dec.index_of(ymd(2024, 12, 31)), 36);
    QVERIFY(dec.cell(36).in_month && !dec.cell(37).in_month);
    QCOMPARE(dec.cell(41).date, ymd(2025, 1, 5));
  }

  void holidays_in_every_cell_every_year() {
    scripted_message_box mb;
    calendar_model dec(single(ymd(2024, 12, 5)), today, mb);
    // December 1 stands in cell 6, so the 25th is in cell 6 + 24 = 30.
    QCOMPARE(QString::fromStdString(dec.cell(30).holiday), QStringLiteral("Karácsony"));  // 12.25
    QCOMPARE(QString::fromStdString(dec.cell(31).holiday), QStringLiteral("Karácsony"));  // 12.26
    // The sixth row shows holidays too: 2025.01.01 in cell 37.
    QCOMPARE(QString::fromStdString(dec.cell(37).holiday), QStringLiteral("Újév"));
    // The holiday is found in a distant year as well, and the day after it has none.
    calendar_model later(single(ymd(2037, 3, 1), 2020, 2050), today, mb);
    QCOMPARE(QString::fromStdString(later.cell(later.index_of(ymd(2037, 3, 15))).holiday),
             QStringLiteral("1848.évf."));
    QVERIFY(later.cell(later.index_of(ymd(2037, 3, 16))).holiday.empty());
  }

  void focus_today_and_cursor_at_opening() {
    scripted_message_box mb;
    // With an empty start date the model opens on today, and without limits it offers a hundred
    // years either way: 1924 to 2124.
    calendar_model m({Date{}, std::nullopt, std::nullopt, std::nullopt, {}}, today,
                     mb);  // all defaults
    const int t = m.index_of(today);
    QCOMPARE(m.nfocus(), t);
    QCOMPARE(m.ncursor(), t);
    QVERIFY(m.cell(t).today);
    QCOMPARE(m.minyear(), 1924);
    QCOMPARE(m.maxyear(), 2124);
    QVERIFY(!m.has_done_button());
    // November's grid begins on 2024.10.28, so today is in none of its cells. The focus becomes
    // -1, which must not be used as an index, while the cursor falls back to cell 0.
    m.next_month();
    QCOMPARE(m.nfocus(), -1);
    QCOMPARE(m.ncursor(), 0);
    for (int i = 0; i < calendar_model::cell_count; ++i) QVERIFY(!m.cell(i).today);
  }

  void month_changes_stop_at_the_years_offered() {
    scripted_message_box mb;
    calendar_model m(single(ymd(2020, 1, 15)), today, mb);
    // January 2020 is the first month offered. The call reports the refusal by its return value,
    // and the key below is simply ignored.
    QVERIFY(!m.previous_month());
    m.press(calendar_key::page_up);
    QCOMPARE(m.shown_year(), 2020);
    QCOMPARE(m.shown_month(), 1);
    calendar_model n(single(ymd(2050, 12, 15)), today, mb);
    n.press(calendar_key::page_down);
    QCOMPARE(n.shown_year(), 2050);
    QCOMPARE(n.shown_month(), 12);
    n.press(calendar_key::page_up);
    QCOMPARE(n.shown_month(), 11);
    // Choosing a year keeps the month. A year outside the offered range changes nothing and
    // returns false.
    QVERIFY(n.choose_year(2021));
    QCOMPARE(n.shown_year(), 2021);
    QCOMPARE(n.shown_month(), 11);
    QVERIFY(!n.choose_year(2051));
    // Home goes back to today's month from anywhere and puts the cursor on today.
    n.press(calendar_key::home);
    QCOMPARE(n.shown_year(), 2024);
    QCOMPARE(n.shown_month(), 10);
    QCOMPARE(n.ncursor(), n.index_of(today));
  }

  void cursor_moves_over_all_cells_and_across_months() {
    scripted_message_box mb;
    calendar_model m(single(ymd(2024, 12, 5)), today, mb);
    // December 5 is in cell 10, so 31 steps reach cell 41 and the others have no effect. Right
    // never turns the month; only up and down do.
    for (int i = 0; i < 60; ++i) m.press(calendar_key::right);
    QCOMPARE(m.ncursor(), 41);  // the sixth row is reachable
    QCOMPARE(m.shown_month(), 12);
    // Down from the last row: next month, the date a week on.
    const Date below = m.cell(41).date.add_days(7);
    m.press(calendar_key::down);
    QCOMPARE(m.shown_month(), 1);
    QCOMPARE(m.shown_year(), 2025);
    QCOMPARE(m.cell(m.ncursor()).date, below);
    // Up from the first row: previous month, the date a week back.
    while (m.ncursor() >= 7) m.press(calendar_key::up);
    const Date above = m.cell(m.ncursor()).date.add_days(-7);
    m.press(calendar_key::up);
    QCOMPARE(m.shown_month(), 12);
    QCOMPARE(m.cell(m.ncursor()).date, above);
    // Left stops at cell 0 in the same way.
    for (int i = 0; i < 60; ++i) m.press(calendar_key::left);
    QCOMPARE(m.ncursor(), 0);
    QCOMPARE(m.shown_month(), 12);
  }

  void up_in_the_first_month_offered_stays() {
    scripted_message_box mb;
    calendar_model m(single(ymd(2020, 1, 1)), today, mb);
    QCOMPARE(m.ncursor(), 2);  // 2020.01.01 is a Wednesday
    // Up would lead to 2019.12.25, before the first year offered, so the cursor stays too and does
    // not jump within the grid.
    m.press(calendar_key::up);
    QCOMPARE(m.ncursor(), 2);
    QCOMPARE(m.shown_month(), 1);
  }

  void single_day_click_and_escape() {
    scripted_message_box mb;
    calendar_model m(single(ymd(2024, 10, 1)), today, mb);
    QCOMPARE(m.click(m.index_of(ymd(2024, 10, 9))), calendar_click::closed);
    QVERIFY(m.closed());
    QCOMPARE(QString::fromStdString(m.result()), QStringLiteral("2024.10.09"));

    calendar_model e(single(ymd(2024, 10, 1)), today, mb);
    e.press(calendar_key::escape);
    QVERIFY(e.closed());
    // The blank date keeps its dots and width, unlike the empty result of the multi-day mode.
    QCOMPARE(QString::fromStdString(e.result()), QStringLiteral("    .  .  "));

    calendar_model r(single(ymd(2024, 10, 1)), today, mb);
    r.right_click(3);  // does nothing in single-day mode
    QVERIFY(!r.closed());
    // The cursor starts on the opening date, October 1. One step right and enter therefore choose
    // the 2nd.
    r.press(calendar_key::right);
    r.press(calendar_key::enter);
    QCOMPARE(QString::fromStdString(r.result()), QStringLiteral("2024.10.02"));
  }

  void multi_day_marks_up_to_the_maximum() {
    scripted_message_box mb;
    calendar_model m(multi(ymd(2024, 10, 1), 3), today, mb);
    QVERIFY(m.has_done_button());
    // Marking leaves the calendar open. The third mark still fits, since the maximum is the number
    // allowed and not the first one refused.
    for (int day : {2, 3, 4})
      QCOMPARE(m.click(m.index_of(ymd(2024, 10, day))), calendar_click::marked);
    QVERIFY(m.month_locked());
    // The refused click reports itself through the message box and leaves the marks as they were.
    QCOMPARE(m.click(m.index_of(ymd(2024, 10, 7))), calendar_click::refused);
    QCOMPARE(mb.texts(), std::vector<std::string>{"Max. 3 nap jelölhető!"});
    QCOMPARE(mb.messages()[0].icon, mb_icon::exclamation);
    QCOMPARE(QString::fromStdString(m.napstring()),
             QStringLiteral("2024.10.02,2024.10.03,2024.10.04,"));
    QVERIFY(!m.closed());
  }

  void month_is_locked_while_days_are_marked() {
    scripted_message_box mb;
    calendar_model m(multi(ymd(2024, 10, 1), 5), today, mb);
    // A single mark is enough to lock the month, well below the maximum of 5. The marks belong to
    // the cells of the shown grid, which a change of month would replace.
    m.click(m.index_of(ymd(2024, 10, 15)));
    for (calendar_key k : {calendar_key::page_up, calendar_key::page_down, calendar_key::home})
      m.press(k);
    QVERIFY(!m.choose_month(3) && !m.choose_year(2023));
    QCOMPARE(m.shown_month(), 10);
    // Up across the top edge does nothing either.
    while (m.ncursor() >= 7) m.press(calendar_key::up);
    const int top = m.ncursor();
    m.press(calendar_key::up);
    QCOMPARE(m.ncursor(), top);
    QCOMPARE(m.shown_month(), 10);
    // The lock ends with the last mark, not with the calendar, so the month can be turned again.
    m.right_click(m.index_of(ymd(2024, 10, 15)));
    QVERIFY(!m.month_locked());
    QVERIFY(m.next_month());
  }

  void marking_twice_and_removing_both() {
    scripted_message_box mb;
    calendar_model m(multi(ymd(2024, 10, 1), 5), today, mb);
    const int i = m.index_of(ymd(2024, 10, 8));
    m.click(i);
    m.click(m.index_of(ymd(2024, 10, 9)));
    m.click(i);
    // A second click on a day raises its counter instead of removing the mark. marked_count adds
    // up the counters: 2 for the 8th and 1 for the 9th.
    QCOMPARE(m.cell(i).counter, 2);
    QCOMPARE(m.marked_count(), 3);
    // Removes the day with both its marks, so there is no way to take back just one of them.
    m.right_click(i);
    QCOMPARE(m.cell(i).counter, 0);
    QCOMPARE(QString::fromStdString(m.napstring()), QStringLiteral("2024.10.09,"));
  }

  void todays_cell_marks_at_the_first_click() {
    scripted_message_box mb;
    calendar_model m(multi(ymd(2024, 10, 1), 5), today, mb);
    QCOMPARE(m.click(m.index_of(today)), calendar_click::marked);
    QCOMPARE(m.cell(m.index_of(today)).counter, 1);
  }

  void date_rule_refuses_days_before_redemption() {
    scripted_message_box mb;
    // The limit passed to the rule is the first day allowed: the 9th is refused and the 10th is
    // marked.
    calendar_model m(multi(ymd(2024, 10, 10), 5, jo_datum_rule(ymd(2024, 10, 10), mb)), today, mb);
    QCOMPARE(m.click(m.index_of(ymd(2024, 10, 9))), calendar_click::refused);
    QCOMPARE(m.click(m.index_of(ymd(2024, 10, 10))), calendar_click::marked);
    // The rule shows this message itself, so the refused click adds no second one.
    QCOMPARE(mb.texts(), std::vector<std::string>{"2024.10.09 nem megengedett!"});
    QCOMPARE(mb.messages()[0].title, std::string());
    QCOMPARE(QString::fromStdString(m.napstring()), QStringLiteral("2024.10.10,"));
    // Without a redemption date every day is allowed.
    QVERIFY(jo_datum(ymd(1990, 1, 1), std::nullopt, mb));
  }

  void escape_and_done_in_multi_day_mode() {
    scripted_message_box mb;
    calendar_model e(multi(ymd(2024, 10, 1), 5), today, mb);
    // Cell 3 is October 3. The mark is there to show that escape discards it and does not return
    // it.
    e.click(3);
    e.escape();
    QVERIFY(e.closed());
    QCOMPARE(QString::fromStdString(e.result()), QString());
    calendar_model d(multi(ymd(2024, 10, 1), 5), today, mb);
    d.click(d.index_of(ymd(2024, 10, 3)));
    // Done is the way to close with the marked days kept.
    d.done();
    QCOMPARE(QString::fromStdString(d.result()), QStringLiteral("2024.10.03,"));
  }

  void start_outside_the_years_offered() {
    scripted_message_box mb;
    calendar_model m(single(ymd(2060, 5, 5)), today, mb);
    // A start beyond the last year moves to the last month offered, December 2050, and not to May
    // of that year.
    QCOMPARE(m.shown_year(), 2050);
    QCOMPARE(m.shown_month(), 12);
    calendar_model old(single(ymd(2024, 5, 5), 1800, 2050), today, mb);
    // A limit given by the caller is kept even when it lies further back than the default hundred
    // years.
    QCOMPARE(old.minyear(), 1800);
  }
};

// Runs without an application object, which suffices as the model uses no widgets.
QTEST_APPLESS_MAIN(calendar_rules_test)
#include "calendar_rules_qtest.moc"
