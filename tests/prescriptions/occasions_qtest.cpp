// The occasions window forgdat: days marked in the calendar from the
// keyboard and the mouse land on the line's rows with their amounts, the
// grid, the totals and the count label show them, the redemption-date
// rule holds only while several rows are empty, a date is removed, the
// view-only window writes nothing, and all of it is the transaction's.
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

#include "occasions_fixture.h"
#include "occasions_window_support.h"
#include "prescriptions/occasions/forgdat_form.h"
#include "shell/calendar_cell.h"
#include "shell/calendar_form.h"

using namespace balnex;
using namespace balnex::prescriptions;
using namespace balnex::prescriptions::testing;

namespace {

// Finds the cell by its date through the model, so tests need not know where a day falls on the
// page.
shell::calendar_cell_widget* day(shell::calendar_form* cal, Date d) {
  return cal->cell_widget(cal->model().index_of(d));
}

QString cell(forgdat_form& form, int row, int column) {
  return form.grid->model()->index(row, column).data().toString();
}

QStringList totals(forgdat_form& form) {
  QStringList s;
  for (QLineEdit* box : form.totals) s << box->text();
  return s;
}

// Deleted records are included and whole records are compared, so a leftover row or deletion mark
// shows up as well as a changed field.
std::string table_bytes(occasions_company& f) {
  std::string all;
  for (store::tagged_table* t : {&f.co.forgtet(), &f.co.forgdat()})
    for (std::uint32_t r = 1; r <= t->record_count_with_deleted(); ++r)
      all += std::string(reinterpret_cast<const char*>(t->record(r).bytes().data()),
                         t->record(r).bytes().size());
  return all;
}

// Starts the transaction before handing out the work areas, so that edit_window can do both within
// its initialiser list.
store::work_areas& in_transaction(occasions_company& f) {
  f.co.transactions().begin();
  return f.co.areas();
}

// The window in edit mode, inside the prescription form's transaction.
struct edit_window {
  // The order of the members matters: w must be built before form, because it starts the
  // transaction the form insists on and owns the context the form is given. The transaction is
  // left open; a test that wants it undone rolls it back itself.
  explicit edit_window(occasions_company& f)
      : w(in_transaction(f)), form(nullptr, w.ctx, serial(7), f.line, false) {}
  window_context w;
  forgdat_form form;
};

// Runs `action` on the calendar the next click opens.
void on_calendar(std::function<void(shell::calendar_form*)> action) {
  // Must be called before the click that opens the calendar, since the modal window holds up the
  // click until it closes. The action is copied into the handler, which runs only later.
  on_next_modal([action](QWidget* wnd) {
    auto* cal = qobject_cast<shell::calendar_form*>(wnd);
    QVERIFY(cal != nullptr);
    action(cal);
  });
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Each builds its own company, so no slot
// depends on what another one recorded.
class occasions_window_test : public QObject {
  Q_OBJECT

 private slots:
  // Ten rows with four dated leave six empty, which is both the number in the label and the most
  // days the calendar accepts. Three days are then marked out of order, and the rows must end up
  // sorted by date and renumbered.
  void days_marked_by_keys_and_mouse_are_recorded_in_date_order() {
    occasions_company f(10, {ymd(2024, 10, 7), ymd(2024, 10, 8), ymd(2024, 10, 9), ymd(2024, 10, 10)});
    const std::string before = table_bytes(f);
    edit_window e(f);
    forgdat_form& form = e.form;
    scripted_message_box& mb = e.w.mb;
    QVERIFY(show_and_wait(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Gyógymedence kezelési dátumok"));
    QCOMPARE(form.identifier_box->text(), QStringLiteral("210000000000000018"));
    QCOMPARE(form.taj_box->text(), QStringLiteral("123456788"));
    QCOMPARE(form.redeemed_box->text(), QStringLiteral("2024.10.03"));
    QCOMPARE(form.count_label->text(), QStringLiteral("6 kitöltetlen kezelés"));
    QVERIFY(form.calendar_button->isVisible());
    QVERIFY(form.calendar_button->toolTip().startsWith(
        QStringLiteral("Egyszerre egy hónap napjai jelölhetők. +A naptárban")));
    QVERIFY(form.delete_button->isVisible());
    QVERIFY(!form.view_only_label->isVisible());
    QVERIFY(form.exit_button->text().isEmpty() || form.exit_button->toolButtonStyle() == Qt::ToolButtonIconOnly);

    // Kept outside the handler so that the marked days can be compared after the calendar has
    // closed.
    QString napstring;
    on_calendar([&](shell::calendar_form* cal) {
      QVERIFY(cal->model().multi_day());
      QCOMPARE(cal->model().maxnapdb(), 6);
      QCOMPARE(cal->model().minyear(), 2010);
      QCOMPARE(cal->model().maxyear(), 2050);
      // The cursor starts on the last dated occasion, 2024.10.10, and the key presses below count
      // from there.
      QCOMPARE(cal->model().cell(cal->model().ncursor()).date, ymd(2024, 10, 10));
      for (int i = 0; i < 4; ++i) QTest::keyClick(cal, Qt::Key_Right);
      QTest::keyClick(cal, Qt::Key_Return);  // 2024.10.14
      // Up goes back a week, from the 14th to the 7th, and three steps left then reach the 4th.
      QTest::keyClick(cal, Qt::Key_Up);
      for (int i = 0; i < 3; ++i) QTest::keyClick(cal, Qt::Key_Left);
      QTest::keyClick(cal, Qt::Key_Return);  // 2024.10.04
      // The redemption date is 2024.10.03, so this click brings a message and the day is left out
      // of the marked ones.
      click_in_window(day(cal, ymd(2024, 10, 2)));  // before the redemption date
      click_in_window(day(cal, ymd(2024, 10, 15)));
      napstring = QString::fromStdString(cal->model().napstring());
      save_screenshot(cal, QStringLiteral("forgdat_calendar"));
      click_in_window(cal->done_button());
    });
    click_in_window(form.calendar_button);
    // The days stand in the order they were marked, each followed by a comma. Sorting happens only
    // when they are written to the rows.
    QCOMPARE(napstring, QStringLiteral("2024.10.14,2024.10.04,2024.10.15,"));
    QCOMPARE(mb.texts(), (std::vector<std::string>{"2024.10.02 nem megengedett!",
                                                     "3 kezelés rögzítve."}));
    QCOMPARE(mb.messages()[1].icon, mb_icon::information);
    QCOMPARE(mb.messages()[1].title, std::string());

    QCOMPARE(row_texts(f.rows()), ten_rows_after_three_days());
    QCOMPARE(form.grid->model()->rowCount(), 10);
    QCOMPARE(cell(form, 0, 0), QStringLiteral("1"));
    QCOMPARE(cell(form, 0, 1), QStringLiteral("2024.10.04"));
    QCOMPARE(cell(form, 0, 2), QStringLiteral("1 500,50"));
    QCOMPARE(cell(form, 0, 3), QStringLiteral("1 200,00"));
    QCOMPARE(cell(form, 0, 4), QStringLiteral("1 000,00"));
    QCOMPARE(cell(form, 0, 5), QStringLiteral("500,50"));
    QCOMPARE(cell(form, 0, 6), QStringLiteral("27"));
    QCOMPARE(cell(form, 6, 1), QStringLiteral("2024.10.15"));
    QCOMPARE(cell(form, 7, 0), QStringLiteral("8"));
    QCOMPARE(cell(form, 7, 2), QStringLiteral("0,00"));
    // Seven dated rows add up to 7 × 1500.50 = 10503.50, 7 × 1200 = 8400, 7 × 1000 = 7000 and 7 ×
    // 500.50 = 3503.50. Empty rows count as zero.
    QCOMPARE(totals(form), (QStringList{QStringLiteral("10 503,50"), QStringLiteral("8 400,00"),
                                        QStringLiteral("7 000,00"), QStringLiteral("3 503,50")}));
    QCOMPARE(form.count_label->text(), QStringLiteral("3 kitöltetlen kezelés"));
    QCOMPARE(form.focusWidget(), static_cast<QWidget*>(form.exit_button));
    QVERIFY(!save_screenshot(&form, QStringLiteral("forgdat_edit")).isEmpty());

    // The prescription form's Undo takes it all back.
    click_in_window(form.exit_button);
    QVERIFY(!form.isVisible());
    f.co.transactions().rollback();
    QCOMPARE(table_bytes(f), before);
  }

  // The same day may be used by several rows. The cell counts its clicks, and each click takes one
  // empty row, so two of the three rows get 2024.10.07 and one stays empty.
  void a_day_clicked_twice_is_two_occasions() {
    occasions_company f(3);
    edit_window e(f);
    forgdat_form& form = e.form;
    scripted_message_box& mb = e.w.mb;
    QVERIFY(show_and_wait(&form));
    on_calendar([&](shell::calendar_form* cal) {
      QCOMPARE(cal->model().startdate(), ymd(2024, 10, 3));  // no dated row: the redemption date
      click_in_window(day(cal, ymd(2024, 10, 7)));
      click_in_window(day(cal, ymd(2024, 10, 7)));
      QCOMPARE(day(cal, ymd(2024, 10, 7))->cell().counter, 2);
      click_in_window(cal->done_button());
    });
    click_in_window(form.calendar_button);
    QCOMPARE(row_texts(f.rows()), priced_then_empty({ymd(2024, 10, 7), ymd(2024, 10, 7)}, 3));
    QCOMPARE(mb.texts(), std::vector<std::string>{"2 kezelés rögzítve."});
    QCOMPARE(form.count_label->text(), QStringLiteral("1 kitöltetlen kezelés"));
  }

  // With a single empty row the calendar changes to single-day mode, in which a click on a day
  // also finishes the choice; that is why the done button is not used here. The new date, the 1st,
  // sorts before the two existing ones and moves them to rows 2 and 3.
  void one_empty_row_picks_any_single_day_then_the_count_is_reached() {
    occasions_company f(3, {ymd(2024, 10, 9), ymd(2024, 10, 10)});
    edit_window e(f);
    forgdat_form& form = e.form;
    scripted_message_box& mb = e.w.mb;
    QVERIFY(show_and_wait(&form));
    // Left with Esc: nothing recorded, nothing said.
    on_calendar([&](shell::calendar_form* cal) {
      QVERIFY(!cal->model().multi_day());
      QTest::keyClick(cal, Qt::Key_Escape);
    });
    click_in_window(form.calendar_button);
    QVERIFY(mb.texts().empty());
    QCOMPARE(f.rows()[2].kdat, Date{});
    // A day before the redemption date is taken in the single-day mode.
    on_calendar([&](shell::calendar_form* cal) {
      click_in_window(day(cal, ymd(2024, 10, 1)));
    });
    click_in_window(form.calendar_button);
    QCOMPARE(row_texts(f.rows()),
             priced_then_empty({ymd(2024, 10, 1), ymd(2024, 10, 9), ymd(2024, 10, 10)}, 3));
    QCOMPARE(mb.texts(), std::vector<std::string>{"1 kezelés rögzítve."});
    // At zero empty rows the label is cleared and does not show a count of 0.
    QCOMPARE(form.count_label->text(), QString());
    // Every prescribed treatment dated: the window says so and closes.
    click_in_window(form.calendar_button);
    QCOMPARE(mb.texts().back(), std::string("Elértük a tervezett kezelésszámot!"));
    QCOMPARE(mb.messages().back().icon, mb_icon::stop);
    QVERIFY(!form.isVisible());
  }

  // The five days are clicked out of order but stored as the 4th to the 8th, so the second grid
  // row holds the 5th. Removing it moves the later dates up, and the emptied row goes to the end
  // as number 5.
  void the_date_of_the_chosen_row_is_removed() {
    occasions_company f(5);
    edit_window e(f);
    forgdat_form& form = e.form;
    QVERIFY(show_and_wait(&form));
    on_calendar([&](shell::calendar_form* cal) {
      for (int d : {8, 4, 6, 5, 7}) click_in_window(day(cal, ymd(2024, 10, d)));
      click_in_window(cal->done_button());
    });
    click_in_window(form.calendar_button);
    QCOMPARE(form.count_label->text(), QString());
    QTableView* grid = form.grid;
    // The click lands in an amount column, not the date column, since a cell anywhere in the row
    // is enough to choose it.
    click_at(grid->viewport(), grid->visualRect(grid->model()->index(1, 2)).center());
    QCOMPARE(form.current_occasion(), form.session().rows()[1]);
    click_in_window(form.delete_button);
    QCOMPARE(row_texts(f.rows()), priced_then_empty({ymd(2024, 10, 4), ymd(2024, 10, 6),
                                                     ymd(2024, 10, 7), ymd(2024, 10, 8)},
                                                    5));
    QCOMPARE(cell(form, 4, 0), QStringLiteral("5"));
    QCOMPARE(cell(form, 4, 1), QStringLiteral("    .  .  "));
    // Four dated rows remain, so the first total is 4 × 1500.50 = 6002.00.
    QCOMPARE(totals(form), (QStringList{QStringLiteral("6 002,00"), QStringLiteral("4 800,00"),
                                        QStringLiteral("4 000,00"), QStringLiteral("2 002,00")}));
    QCOMPARE(form.count_label->text(), QStringLiteral("1 kitöltetlen kezelés"));
  }

  // The dates are stored out of order with a gap between them, so sorting or closing up the rows
  // on opening would show in the grid and in the table bytes.
  void view_only_shows_grey_and_changes_nothing() {
    occasions_company f(4, {ymd(2024, 10, 9), Date{}, ymd(2024, 10, 4)});
    const std::string before = table_bytes(f);
    // No transaction is started here, because the view-only window does not need one.
    window_context w(f.co.areas());
    forgdat_form form(nullptr, w.ctx, serial(7), f.line, true);
    QVERIFY(show_and_wait(&form));
    QVERIFY(form.view_only_label->isVisible());
    QCOMPARE(form.view_only_label->text(), QStringLiteral("Csak áttekintés !"));
    QVERIFY(!form.calendar_button->isVisible());
    QVERIFY(!form.delete_button->isVisible());
    QVERIFY(form.exit_button->isVisible());
    // Two rows are empty, yet the label stays blank, because the count is shown only for editing.
    QCOMPARE(form.count_label->text(), QString());
    QCOMPARE(cell(form, 0, 1), QStringLiteral("2024.10.09"));  // as stored, not sorted
    QCOMPARE(cell(form, 1, 1), QStringLiteral("    .  .  "));
    const QImage picture = form.grid->viewport()->grab().toImage();
    const QRect amount = form.grid->visualRect(form.grid->model()->index(1, 2));
    const QRect date = form.grid->visualRect(form.grid->model()->index(1, 1));
    // The pixel is taken two in from the cell's corner to read the background and not the text.
    // Amount cells are grey and the date column stays white.
    QCOMPARE(QColor(picture.pixel(amount.left() + 2, amount.top() + 2)), QColor(192, 192, 192));
    QCOMPARE(QColor(picture.pixel(date.left() + 2, date.top() + 2)), QColor(Qt::white));
    QVERIFY(!save_screenshot(&form, QStringLiteral("forgdat_view_only")).isEmpty());
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(table_bytes(f), before);
  }

  // The constructor itself throws when no transaction is open, so an editing window that could not
  // be undone never comes into being.
  void editing_needs_the_prescriptions_transaction() {
    occasions_company f(2);
    window_context w(f.co.areas());
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             forgdat_form(nullptr, w.ctx, serial(7), f.line, false));
  }
};

QTEST_MAIN(occasions_window_test)
#include "occasions_qtest.moc"
