// The calendar window: mouse and keys reach the model, the result lands
// in coutdate, the month lock greys the controls; screenshots of both
// modes.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "shell/calendar_cell.h"
#include "shell/calendar_form.h"
#include "shell/jo_datum.h"
#include "shell_test_support.h"

using namespace balnex;
using namespace balnex::shell;
using namespace balnex::shell::testing;

// Qt Test runs each private slot as a test of its own. Each builds a fresh test_context, so
// coutdate and the recorded messages start anew.
class calendar_window_test : public QObject {
  Q_OBJECT

 private slots:
  void single_day_click_answers_in_coutdate() {
    test_context t;
    QString picture;
    // Has to be registered before run_calendar, which blocks until the window closes. The callback
    // runs while the window is open, and its click is what ends the call.
    on_next_modal([&picture](QWidget* w) {
      auto* form = qobject_cast<calendar_form*>(w);
      QVERIFY(form != nullptr);
      QVERIFY(form->done_button()->isVisible());  // a number was given as the maximum
      QVERIFY(!form->lock_label()->isVisible());
      QCOMPARE(form->month_list()->currentText(), QStringLiteral("(10.) Október"));
      QCOMPARE(form->year_list()->currentText(), QStringLiteral("2024"));
      // Taken before the click, because in single-day mode the click closes the window.
      picture = save_screenshot(form, QStringLiteral("calendar_single"));
      click_in_window(form->cell_widget(form->model().index_of(ymd(2024, 10, 23))));
    });
    calendar_request r{t.clock.today(), 2020, 2050, 1, {}};
    QCOMPARE(QString::fromStdString(run_calendar(nullptr, t.ctx, r)), QStringLiteral("2024.10.23"));
    QCOMPARE(QString::fromStdString(t.env.coutdate), QStringLiteral("2024.10.23"));
    // Checked out here because a failing QVERIFY inside the lambda leaves only the lambda, not the
    // test.
    QVERIFY(!picture.isEmpty());
  }

  void keys_reach_the_grid_from_every_control() {
    test_context t;
    calendar_form form(nullptr, t.ctx, {ymd(2024, 10, 25), 2020, 2050, std::nullopt, {}});
    QVERIFY(show_and_wait(&form));
    QVERIFY(!form.done_button()->isVisible());  // no maximum given: no done button
    form.month_list()->setFocus();
    // The key goes to the list but turns the calendar's month, and the list's text follows the
    // model.
    QTest::keyClick(form.month_list(), Qt::Key_PageDown);
    QCOMPARE(form.model().shown_month(), 11);
    QCOMPARE(form.month_list()->currentText(), QStringLiteral("(11.) November"));
    QTest::keyClick(form.year_list(), Qt::Key_Home);
    QCOMPARE(form.model().shown_month(), 10);
    QTest::keyClick(form.month_list(), Qt::Key_Down);  // moves the cursor, not the list
    QCOMPARE(form.model().shown_month(), 10);
    // Down from 2024.10.25 lands a week later. November 1 is still in October's grid, so the shown
    // month stays the same.
    QCOMPARE(form.model().cell(form.model().ncursor()).date, ymd(2024, 11, 1));
    QVERIFY(form.cell_widget(form.model().ncursor())->look().cursor);
    // Return answers with the date of the cell under the cursor, even when it belongs to the next
    // month.
    QTest::keyClick(form.month_list(), Qt::Key_Return);
    QVERIFY(!form.isVisible());
    QCOMPARE(QString::fromStdString(t.env.coutdate), QStringLiteral("2024.11.01"));
  }

  void lists_choose_the_month_and_year() {
    test_context t;
    calendar_form form(nullptr, t.ctx, {ymd(2024, 10, 25), 2020, 2050, 1, {}});
    QVERIFY(show_and_wait(&form));
    form.year_list()->setCurrentIndex(2);
    // Setting the index from code does not emit activated, so the test emits it as a user's choice
    // would. The years begin at 2020, so index 2 is 2022.
    emit form.year_list()->activated(2);
    QCOMPARE(form.model().shown_year(), 2022);
    emit form.month_list()->activated(1);
    QCOMPARE(form.model().shown_month(), 2);
    // 2022.02.01 is a Tuesday, so the first cell shows the Monday before it.
    QCOMPARE(form.cell_widget(0)->cell().date, ymd(2022, 1, 31));
    click_in_window(form.previous_button());
    QCOMPARE(form.model().shown_month(), 1);
    click_in_window(form.exit_button());
    // Leaving a single-day calendar without a choice gives a blank date with its dots, not an
    // empty string.
    QCOMPARE(QString::fromStdString(t.env.coutdate), QStringLiteral("    .  .  "));
  }

  void multi_day_marks_locks_and_answers() {
    test_context t;
    // The rule gets the same message box as the context, so its refusals show up in t.mb.
    calendar_form form(nullptr, t.ctx,
                       {ymd(2024, 10, 3), 2010, 2050, 3, jo_datum_rule(ymd(2024, 10, 3), t.mb)});
    QVERIFY(show_and_wait(&form));
    calendar_model& m = form.model();
    click_in_window(form.cell_widget(m.index_of(ymd(2024, 10, 2))));  // before redemption
    QCOMPARE(t.mb.texts(), std::vector<std::string>{"2024.10.02 nem megengedett!"});
    QVERIFY(!form.lock_label()->isVisible());
    // The maximum counts marks, not days: the 7th twice and the 8th once use up all three.
    for (int day : {7, 8, 7}) click_in_window(form.cell_widget(m.index_of(ymd(2024, 10, day))));
    QCOMPARE(form.cell_widget(m.index_of(ymd(2024, 10, 7)))->cell().counter, 2);
    QVERIFY(form.lock_label()->isVisible());
    // The casts give the list one element type, as the controls are of different classes.
    for (QWidget* w :
         {static_cast<QWidget*>(form.month_list()), static_cast<QWidget*>(form.year_list()),
          static_cast<QWidget*>(form.previous_button()), static_cast<QWidget*>(form.next_button()),
          static_cast<QWidget*>(form.today_button())})
      QVERIFY(!w->isEnabled());
    click_in_window(form.cell_widget(m.index_of(ymd(2024, 10, 9))));
    QCOMPARE(t.mb.texts().back(), std::string("Max. 3 nap jelölhető!"));
    QVERIFY(!save_screenshot(&form, QStringLiteral("calendar_multi")).isEmpty());

    // One right click takes both marks off the 7th. The 8th still holds the lock until it is
    // cleared too.
    click_in_window(form.cell_widget(m.index_of(ymd(2024, 10, 7))), Qt::RightButton);
    QCOMPARE(QString::fromStdString(m.napstring()), QStringLiteral("2024.10.08,"));
    click_in_window(form.cell_widget(m.index_of(ymd(2024, 10, 8))), Qt::RightButton);
    QVERIFY(!form.lock_label()->isVisible());
    QVERIFY(form.next_button()->isEnabled());
    click_in_window(form.cell_widget(m.index_of(ymd(2024, 10, 21))));
    click_in_window(form.done_button());
    QVERIFY(!form.isVisible());
    // Each marked day is followed by a comma, the last one included.
    QCOMPARE(QString::fromStdString(t.env.coutdate), QStringLiteral("2024.10.21,"));
  }

  void escape_clears_and_close_box_keeps() {
    test_context t;
    {
      calendar_form form(nullptr, t.ctx, {ymd(2024, 10, 3), 2010, 2050, 5, {}});
      QVERIFY(show_and_wait(&form));
      click_in_window(form.cell_widget(10));
      // Escape throws the mark away and answers with an empty string, whereas the close box below
      // keeps what was marked, as the done button does.
      QTest::keyClick(&form, Qt::Key_Escape);
      QVERIFY(!form.isVisible());
      QCOMPARE(QString::fromStdString(t.env.coutdate), QString());
    }
    {
      calendar_form form(nullptr, t.ctx, {ymd(2024, 10, 3), 2010, 2050, 5, {}});
      QVERIFY(show_and_wait(&form));
      click_in_window(form.cell_widget(form.model().index_of(ymd(2024, 10, 4))));
      form.close();
      QCOMPARE(QString::fromStdString(t.env.coutdate), QStringLiteral("2024.10.04,"));
    }
  }
};

// Creates the application object that widgets need before it runs the slots.
QTEST_MAIN(calendar_window_test)
#include "calendar_qtest.moc"
