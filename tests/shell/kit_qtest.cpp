// The UI kit's boxes on a real (offscreen) form: leave checks by key and
// by mouse, masks, enter hooks, the date box's calendar, check boxes,
// drop-down lists, number boxes, the grid and the Qt message box.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "shell/check_box.h"
#include "shell/date_box.h"
#include "shell/drop_down.h"
#include "shell/form_style.h"
#include "shell/grid_view.h"
#include "shell/leave_guard.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"
#include "shell/number_box.h"
#include "shell/qt_message_box.h"
#include "shell/vector_row_source.h"
#include "shell_test_support.h"

using namespace balnex;
using namespace balnex::shell;
using namespace balnex::shell::testing;

namespace {

// z (free) - taj (blocks until 9 digits) - note (warns on "X") - date -
// flag - title list - amount, then Save and Cancel (exempt from checks).
struct kit_form {
  // Declared before form and so destroyed after it: the date box and the checks work with this
  // context and its message box.
  test_context t;
  std::unique_ptr<modal_form> form;
  line_box* z = nullptr;
  line_box* taj = nullptr;
  line_box* note = nullptr;
  date_box* date = nullptr;
  check_box* flag = nullptr;
  drop_down* title = nullptr;
  number_box* amount = nullptr;
  QPushButton* save = nullptr;
  QPushButton* cancel = nullptr;
  int saves = 0, cancels = 0;
  // Set before the list is bound, so that the form opens with the second title chosen.
  std::string taj_value, note_value, title_value = "2";
  Date date_value;
  bool flag_value = false;
  Decimal amount_value;

  // Just the warning of note goes to warnings_to; the other messages still go to t.mb. The box
  // passed in must outlive the form, because the check keeps a reference to it. Checks and
  // bindings point at members of this object, so a kit_form has to stay where it was built.
  explicit kit_form(message_box* warnings_to = nullptr) {
    message_box& warn_mb = warnings_to != nullptr ? *warnings_to : t.mb;
    form = std::make_unique<modal_form>(nullptr, QStringLiteral("Próba űrlap"));
    QVBoxLayout* column = form_column(form.get());
    auto* grid = new field_grid;
    z = new line_box;
    taj = new line_box;
    taj->set_mask("999999999");
    taj->bind(bind_variable(taj_value));
    taj->add_blocking_check([this](const std::string& v) {
      // v is the value without the mask's blanks: "1234" in the nine-place box has size 4 and is
      // refused.
      if (v.size() == 9) return true;
      t.mb.show({"A TAJ szám 9 jegyű!", "", mb_icon::stop, mb_buttons::ok, 1});
      return false;
    });
    note = new line_box;
    // A typed "x" becomes "X", which is what the warning check looks for.
    note->set_upper(true);
    note->set_max_length(10);
    note->bind(bind_variable(note_value));
    note->add_warning_check([&warn_mb](const std::string& v) {
      if (v == "X") warn_mb.show({"Figyelem: X", "", mb_icon::exclamation, mb_buttons::ok, 1});
    });
    date = new date_box(t.ctx);
    date->bind(bind_variable(date_value));
    flag = new check_box(QStringLiteral("Csoportos"));
    flag->bind(bind_variable(flag_value));
    title = new drop_down;
    // Each pair is the text shown, then the value stored.
    title->set_items({{"Normatív", "1"}, {"Honvédelem", "2"}, {"Közgyógy", "3"}});
    title->bind(bind_variable(title_value));
    amount = new number_box("9,999,999.99");
    amount->bind(bind_variable(amount_value));
    // The tests' focus moves rely on this order: from taj, forward is note and back is z, and
    // after cancel the round starts again at z.
    grid->add_row(QStringLiteral("Szabad:"), z);
    grid->add_row(QStringLiteral("TAJ szám:"), taj);
    grid->add_row(QStringLiteral("Megjegyzés:"), note);
    grid->add_row(QStringLiteral("Dátum:"), date);
    grid->add_row(QString(), flag);
    grid->add_row(QStringLiteral("Jogcím:"), title);
    grid->add_row(QStringLiteral("Összeg:"), amount);
    column->addLayout(grid);
    save = new QPushButton(QStringLiteral("Mentés"));
    cancel = new QPushButton(QStringLiteral("Mégse"));
    // Without this a wrong value in taj would hold the user in the form, since even the click on
    // cancel would be refused.
    leave_guard::exempt(cancel);
    QObject::connect(save, &QPushButton::clicked, [this] { ++saves; });
    QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancels; });
    column->addLayout(button_row({save, cancel}));
  }
};

// This is the focus of the whole application, and it depends on which window is active. Where a
// modal window has just closed, some tests ask the form's own focusWidget() instead, which the
// form remembers by itself.
QWidget* focused() { return QApplication::focusWidget(); }

}  // namespace

class kit_test : public QObject {
  Q_OBJECT

 private slots:
  // goes_to names the box the key reaches once the value is valid; until then each of these keys
  // must leave the focus on taj.
  void blocking_check_holds_every_key_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("goes_to");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << "note";
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << "z";
    QTest::newRow("Enter") << int(Qt::Key_Return) << "note";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "note";
    QTest::newRow("Down") << int(Qt::Key_Down) << "note";
    QTest::newRow("Up") << int(Qt::Key_Up) << "z";
  }

  void blocking_check_holds_every_key() {
    QFETCH(int, key);
    QFETCH(QString, goes_to);
    kit_form k;
    QVERIFY(show_and_wait(k.form.get()));
    k.taj->setFocus();
    QTest::keyClicks(k.taj, QStringLiteral("1234"));
    // Qt reports Shift+Tab as Key_Backtab with Shift held, so the key is sent the same way here.
    const Qt::KeyboardModifiers mods = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::keyClick(k.taj, static_cast<Qt::Key>(key), mods);
    QCOMPARE(focused(), k.taj);
    // Comparing the whole list also catches a check that runs twice for one key and shows its
    // message twice.
    QCOMPARE(k.t.mb.texts(), std::vector<std::string>{"A TAJ szám 9 jegyű!"});
    QVERIFY(k.taj_value.empty());  // a refused value is not stored

    // The refused digits are still in the box, so these five complete them: 1234 and 56789 make
    // nine.
    QTest::keyClicks(k.taj, QStringLiteral("56789"));
    QTest::keyClick(k.taj, static_cast<Qt::Key>(key), mods);
    QWidget* expected = goes_to == QStringLiteral("z") ? static_cast<QWidget*>(k.z) : k.note;
    QCOMPARE(focused(), expected);
    QCOMPARE(k.taj_value, std::string("123456789"));
    // Still the one message from the refused try; the accepted leave adds none.
    QCOMPARE(k.t.mb.messages().size(), std::size_t{1});
  }

  void blocking_check_holds_the_mouse() {
    kit_form k;
    QVERIFY(show_and_wait(k.form.get()));
    k.taj->setFocus();
    QTest::keyClicks(k.taj, QStringLiteral("12"));
    // Each refused click shows its own message: one for note and one for save make the two counted
    // below.
    click_in_window(k.note);
    QCOMPARE(focused(), k.taj);
    click_in_window(k.save);
    QCOMPARE(focused(), k.taj);
    QCOMPARE(k.saves, 0);  // the button under a refused leave is not pressed
    QCOMPARE(k.t.mb.messages().size(), std::size_t{2});
    click_in_window(k.cancel);  // cancelling needs no valid box
    QCOMPARE(k.cancels, 1);

    k.taj->setFocus();
    // The box still holds "12" from before the cancel, so seven more digits complete it.
    QTest::keyClicks(k.taj, QStringLiteral("3456789"));
    click_in_window(k.save);
    QCOMPARE(k.saves, 1);
    QCOMPARE(k.taj_value, std::string("123456789"));
    QCOMPARE(focused(), k.save);
  }

  void warning_shows_and_moves_on() {
    kit_form k;
    QVERIFY(show_and_wait(k.form.get()));
    k.note->setFocus();
    QTest::keyClicks(k.note, QStringLiteral("x"));
    QTest::keyClick(k.note, Qt::Key_Tab);
    QCOMPARE(k.t.mb.texts(), std::vector<std::string>{"Figyelem: X"});
    QCOMPARE(focused(), k.date);
    QCOMPARE(k.note_value, std::string("X"));  // stored: a warning does not refuse

    // The value is unchanged since the last warning, but the check runs on each leave, so a second
    // message is expected.
    k.note->setFocus();
    click_in_window(k.z);
    QCOMPARE(k.t.mb.messages().size(), std::size_t{2});
    QCOMPARE(focused(), k.z);
  }

  void warning_by_mouse_with_a_real_message() {
    // A real message takes the mouse release: the press is not passed on,
    // the focus goes to the button pressed, and the button is not run.
    qt_message_box real;
    // real is declared before k and so outlives the form whose check uses it.
    kit_form k(&real);
    QVERIFY(show_and_wait(k.form.get()));
    k.note->setFocus();
    QTest::keyClicks(k.note, QStringLiteral("X"));
    QString shown;
    // Has to be set up before the click: the message box runs its own event loop inside the click,
    // and nothing after that line runs until something closes it.
    on_next_modal([&shown](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box != nullptr) shown = box->text();
      QTest::keyClick(w, Qt::Key_Return);
    });
    click_in_window(k.save);
    QCOMPARE(shown, QStringLiteral("Figyelem: X"));
    // Asks the form and not the application, because a message window has just been closed.
    QCOMPARE(k.form->focusWidget(), k.save);
    QCOMPARE(k.saves, 0);
  }

  void masks_capitals_and_no_auto_skip() {
    kit_form k;
    QVERIFY(show_and_wait(k.form.get()));
    k.taj->setFocus();
    // The letters are refused one by one. Of the eleven digits the first nine fit, and the last
    // two are dropped.
    QTest::keyClicks(k.taj, QStringLiteral("12ab345678999"));
    QCOMPARE(k.taj->text(), QStringLiteral("123456789"));
    QCOMPARE(focused(), k.taj);  // a full box stays where it is

    k.note->setFocus();
    type_chars(k.note, QStringLiteral("árvíztűrő tükör"));
    // The limit counts characters, not bytes: nine letters and a blank make ten, though the four
    // accented letters would bring the UTF-8 text to 14 bytes.
    QCOMPARE(k.note->text(), QStringLiteral("ÁRVÍZTŰRŐ "));  // capitals, ten at most
    QCOMPARE(focused(), k.note);
  }

  void enter_hooks() {
    kit_form k;
    k.z->show_text("ABC");
    k.z->add_enter_hook(enter_hooks::cursor_to_end());
    k.date->add_enter_hook(enter_hooks::type_ahead("2024"));
    QVERIFY(show_and_wait(k.form.get()));
    // cancel is the last stop in the tab order, which is why one Tab from it leads to z.
    k.cancel->setFocus();
    QTest::keyClick(k.cancel, Qt::Key_Tab, Qt::NoModifier);  // wraps round to z
    QCOMPARE(focused(), k.z);
    // A line edit entered by Tab normally has all its text selected, and the next key would
    // replace it. The hook leaves the cursor behind "ABC" with nothing selected.
    QCOMPARE(k.z->cursorPosition(), 3);
    QVERIFY(!k.z->hasSelectedText());
    k.note->setFocus();
    QTest::keyClick(k.note, Qt::Key_Tab);
    QCOMPARE(focused(), k.date);
    // The hook's text goes through the mask, so the cursor already stands behind the first dot and
    // the four keys below fill in month and day.
    QCOMPARE(k.date->text(), QStringLiteral("2024.  .  "));
    QTest::keyClicks(k.date, QStringLiteral("0301"));
    QTest::keyClick(k.date, Qt::Key_Tab);
    QCOMPARE(k.date_value, ymd(2024, 3, 1));
  }

  void date_box_refuses_an_impossible_date() {
    kit_form k;
    QVERIFY(show_and_wait(k.form.get()));
    k.date->setFocus();
    // 2024 is a leap year, so February ends on the 29th. The mask looks just at digits and lets
    // the 30th be typed; the refusal comes on leaving the box.
    QTest::keyClicks(k.date, QStringLiteral("20240230"));
    QTest::keyClick(k.date, Qt::Key_Tab);
    QCOMPARE(focused(), k.date);
    QCOMPARE(k.t.mb.texts(), std::vector<std::string>{"Érvénytelen dátum!"});
    // Delete clears the digits and keeps the dots, so this also shows that a box with bare dots
    // counts as the empty date.
    k.date->selectAll();
    QTest::keyClick(k.date, Qt::Key_Delete);
    QTest::keyClick(k.date, Qt::Key_Tab);  // the empty date is a date
    QCOMPARE(focused(), k.flag);
    QVERIFY(k.date_value.empty());
  }

  void date_box_right_click_takes_the_calendar_answer() {
    kit_form k;
    QVERIFY(show_and_wait(k.form.get()));
    k.date->setFocus();
    // The answer is prepared before the click, because the calendar is modal and the click returns
    // after it has closed.
    on_next_modal([](QWidget* calendar) {
      QCOMPARE(calendar->windowTitle(), QStringLiteral(" Dátum választás"));
      QTest::keyClick(calendar, Qt::Key_Right);  // from today, 2024.10.25
      QTest::keyClick(calendar, Qt::Key_Return);
    });
    click_in_window(k.date, Qt::RightButton);
    QCOMPARE(k.date->text(), QStringLiteral("2024.10.26"));
    // The chosen date is also left in the environment's coutdate, in the same text form as in the
    // box.
    QCOMPARE(QString::fromStdString(k.t.env.coutdate), QStringLiteral("2024.10.26"));

    // The box still holds 2024.10.26 from the first round, so a calendar left with Esc is seen to
    // clear it and not just to leave it alone.
    on_next_modal([](QWidget* calendar) { QTest::keyClick(calendar, Qt::Key_Escape); });
    click_in_window(k.date, Qt::RightButton);
    QCOMPARE(k.date->text(), QStringLiteral("    .  .  "));  // Esc empties the box
    QCOMPARE(k.form->focusWidget(), k.date);
  }

  void check_box_keys() {
    kit_form k;
    QVERIFY(show_and_wait(k.form.get()));
    k.flag->setFocus();
    QTest::keyClick(k.flag, Qt::Key_1);
    QVERIFY(k.flag->isChecked());
    QTest::keyClick(k.flag, Qt::Key_1);
    QVERIFY(k.flag->isChecked());  // "1" checks, it does not toggle
    QVERIFY(!k.flag_value);        // stored on leaving
    // Return leaves the box, and leaving is what stores the value.
    QTest::keyClick(k.flag, Qt::Key_Return);
    QVERIFY(k.flag_value);
    QCOMPARE(focused(), k.title);
    k.flag->setFocus();
    // "0" unchecks the box, and the Tab after it stores that.
    QTest::keyClick(k.flag, Qt::Key_0);
    QTest::keyClick(k.flag, Qt::Key_Tab);
    QVERIFY(!k.flag_value);
  }

  void drop_down_shows_one_column_and_stores_another() {
    kit_form k;
    QVERIFY(show_and_wait(k.form.get()));
    // Binding looked up the stored "2" and shows the text paired with it.
    QCOMPARE(k.title->currentText(), QStringLiteral("Honvédelem"));
    k.title->setFocus();
    QTest::keyClick(k.title, Qt::Key_Down);
    QCOMPARE(k.title->currentText(), QStringLiteral("Közgyógy"));
    QCOMPARE(focused(), k.title);  // arrows choose, they do not leave
    QTest::keyClick(k.title, Qt::Key_Return);
    QCOMPARE(k.title_value, std::string("3"));
    QCOMPARE(focused(), k.amount);
    // No item stores "9". The list then shows no choice at all, and its value is empty instead of
    // the one chosen before.
    k.title->set_value("9");
    QCOMPARE(k.title->currentIndex(), -1);
    QCOMPARE(k.title->value(), std::string());
  }

  void number_box_formats_and_stores() {
    kit_form k;
    QVERIFY(show_and_wait(k.form.get()));
    QCOMPARE(k.amount->text(), QStringLiteral("0,00"));
    k.amount->setFocus();
    // The first key replaces the 0,00 shown at the start instead of adding to it. The 8 is
    // dropped, yet the comma and the 5 after it are still taken.
    QTest::keyClicks(k.amount, QStringLiteral("12345678,5"));  // the eighth whole digit is refused
    QCOMPARE(k.amount->text(), QStringLiteral("1234567,5"));
    QTest::keyClick(k.amount, Qt::Key_Tab);
    QCOMPARE(k.amount_value, *Decimal::parse("1234567.5"));
    // The grouping and the second decimal appear on leaving; while typing, the text stays as
    // typed.
    QCOMPARE(k.amount->text(), QStringLiteral("1 234 567,50"));
    QVERIFY(!save_screenshot(k.form.get(), QStringLiteral("kit_form")).isEmpty());
  }

  void grid_follows_its_source() {
    // The grid works on this source and not on a copy of its own, as the changes made to it below
    // show. It is declared before the form so that it outlives the grid.
    vector_row_source rows({"Kód", "Név"},
                           {{"1", "Normatív"}, {"2", "Honvédelem"}, {"3", "Közgyógy"}});
    modal_form form(nullptr, QStringLiteral("Rács"));
    QVBoxLayout* column = form_column(&form);
    auto* grid = new grid_view(rows);
    column->addWidget(grid);
    int activated = -1;
    connect(grid, &grid_view::row_activated, [&activated](int r) { activated = r; });
    QVERIFY(show_and_wait(&form));
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Név"));
    QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("Honvédelem"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    // The key moves the source's own current row, so code that knows just the source can tell
    // where the user is.
    QCOMPARE(rows.current_row(), 1);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(activated, 1);
    // A change made on the source is followed by refresh(), which brings the grid's selection into
    // line with it.
    rows.set_current_row(2);
    grid->refresh();
    QCOMPARE(grid->currentIndex().row(), 2);
    // The list shrinks to one row while the grid stands on its third, so refresh() has to cope
    // with a current row that is no longer there.
    rows.set_rows({{"9", "Egy sor"}});
    grid->refresh();
    QCOMPARE(grid->model()->rowCount(), 1);
  }

  void forms_centre_and_share_esc_and_enter() {
    QWidget parent;
    parent.setGeometry(100, 80, 900, 700);
    QVERIFY(show_and_wait(&parent));
    kit_form k;
    // The flags are passed again because setParent() with a parent alone clears them, and the form
    // would become a plain child inside the parent instead of a window of its own.
    k.form->setParent(&parent, k.form->windowFlags());
    QVERIFY(show_and_wait(k.form.get()));
    QVERIFY(!(k.form->windowFlags() & Qt::WindowCloseButtonHint));
    // Centres are whole pixels, so odd and even sizes can round apart; two pixels in all are
    // allowed for that.
    QVERIFY(
        (k.form->frameGeometry().center() - parent.frameGeometry().center()).manhattanLength() <=
        2);
    QCOMPARE(k.form->minimumSize(), k.form->maximumSize());  // not resizable
    k.z->setFocus();
    QTest::keyClick(k.z, Qt::Key_Return);  // Enter leaves a box like Tab
    QCOMPARE(focused(), k.taj);
    k.save->setFocus();
    QTest::keyClick(k.save, Qt::Key_Return);  // Enter on a button presses it
    QCOMPARE(k.saves, 1);
    QTest::keyClick(k.z, Qt::Key_Escape);
    QVERIFY(!k.form->isVisible());
    QCOMPARE(k.form->result(), int(QDialog::Rejected));
    // Takes the form out of the parent's children again, leaving the unique_ptr in k as its one
    // owner.
    k.form->setParent(nullptr);
  }

  void qt_message_box_texts_buttons_and_defaults() {
    qt_message_box mb;
    QString text, title, default_caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Runs while show() is waiting for its answer, so what is to be checked is copied out before
    // Return closes the box and ends its life.
    on_next_modal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box != nullptr);
      text = box->text();
      title = box->windowTitle();
      icon = box->icon();
      default_caption = box->defaultButton()->text();
      QTest::keyClick(w, Qt::Key_Return);
    });
    // The last number picks the default button, counted from 1: with yes_no, 2 is "Nem", so a bare
    // Return answers no. The next call passes 1, and the same key answers yes.
    QCOMPARE(mb.show({"Kilép?\nBiztos?", "", mb_icon::question, mb_buttons::yes_no, 2}),
             mb_answer::no);
    QCOMPARE(text, QStringLiteral("Kilép?\nBiztos?"));
    QCOMPARE(title, QString());
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(default_caption, QStringLiteral("Nem"));

    on_next_modal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    QCOMPARE(mb.show({"Töröljem?", "Kérdés", mb_icon::question, mb_buttons::yes_no, 1}),
             mb_answer::yes);
    on_next_modal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(mb.show({"Mehet?", "", mb_icon::stop, mb_buttons::ok_cancel, 1}), mb_answer::cancel);
    // With a single button there is no cancel to fall back on, so Esc gives the answer ok.
    on_next_modal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(mb.show({"Kész.", "", mb_icon::information, mb_buttons::ok, 1}), mb_answer::ok);
  }
};

QTEST_MAIN(kit_test)
#include "kit_qtest.moc"
