// The controller on a real form over a real table: the states and their
// buttons, the walk over the form's controls, the focus, Esc, and the
// transaction around every edit, checked against what another session
// reads from the files.
#include <QTableView>
#include <QTest>

#include "editing/edit_messages.h"
#include "proba_database.h"
#include "proba_form.h"
#include "window_support.h"

using namespace balnex;
using namespace balnex::editing;
using namespace balnex::editing::testing;

namespace {

// Drives the controller through a real form, with mouse presses and keys, over a table in a folder
// on disk. Each test builds a fixture, shows the form, presses buttons and compares the state, the
// button letters, the enabled inputs and the focus. What was saved is checked apart from the form,
// by the committed kods or by a second proba_session on the same folder. The rows are already in
// kod order, so the record numbers 1 to 3 match the places in the walk until a kod is changed.
const std::vector<proba_row> three = {{"A00001", "Gyógyvíz"}, {"B00002", "Iszappakolás"},
                                      {"C00003", "Súlyfürdő"}};

// The members are built in this order and destroyed in reverse: the form takes both the data and
// the context, so it has to come last.
struct fixture {
  test_context t;
  proba_database data;
  proba_form form;
  explicit fixture(const std::vector<proba_row>& rows = three) : data(rows), form(data, t.ctx) {}
  unigomb& g() { return *form.gomb; }
  // Same order as as_built and as the letters of the saved string: kod, nev, datum, osszeg, aktiv.
  std::vector<bool> inputs() {
    return {form.kod->isEnabled(), form.nev->isEnabled(), form.datum->isEnabled(),
            form.osszeg->isEnabled(), form.aktiv->isEnabled()};
  }
};

const std::vector<bool> all_locked(5, false);
// The fourth box, osszeg, is built disabled, so unlocking the form must not enable it.
const std::vector<bool> as_built = {true, true, true, false, true};

}  // namespace

class unigomb_test : public QObject {
  Q_OBJECT

 private slots:
  void buttons_carry_their_names_and_tooltips_in_order() {
    fixture f;
    QVERIFY(show_and_wait(&f.form));
    const char* tips[] = {"Első tétel", "Előző tétel", "Következő tétel", "Utolsó tétel",
                          "Keresés", "Uj tétel felvitele", "Tétel módosítása", "Tétel törlése",
                          "Mentés", "Visszaállítás", "Nyomtatás", "Kilépés"};
    // Below any position in the bar, so that a first button standing at 0 still passes.
    int x = -1;
    for (button b : all_buttons) {
      QToolButton* w = f.g().gomb(b);
      QCOMPARE(w->objectName(), QString::fromLatin1(member_name(b).data()));
      // The tips are indexed by index_of(b), so a button added or moved in the enumeration needs
      // its tip at the same index.
      QCOMPARE(w->toolTip(), QString::fromUtf8(tips[index_of(b)]));
      // A button may carry a text as long as it shows just its icon.
      QVERIFY(w->text().isEmpty() || w->toolButtonStyle() == Qt::ToolButtonIconOnly);
      QVERIFY(!w->icon().isNull());
      QVERIFY2(w->x() > x, "the buttons stand in their fixed order");
      x = w->x();
    }
    QCOMPARE(f.g().objectName(), QStringLiteral("Unigomb1"));
  }

  void browse_locks_the_inputs_but_not_the_grid() {
    fixture f;
    QVERIFY(show_and_wait(&f.form));
    QCOMPARE(f.inputs(), all_locked);
    // The controller remembers how the inputs were before it locked them, one letter a box:
    // "IIINI" has N for osszeg. Unlocking goes back to this string instead of enabling everything.
    QCOMPARE(f.g().controller().saved_enabled_properity(), std::string("IIINI"));
    QVERIFY(f.form.list->isEnabled());
    // The letters follow state_string_order, not the order on the bar: the moves Top, Prev, Next
    // and Last come first, New is the sixth, Exit the tenth, Save and Undo the last two. On the
    // first of three records the two moves backward are N.
    QCOMPARE(enabled_buttons(f.g()), QStringLiteral("NNIIIIIIIINN"));
    QCOMPARE(f.form.kod->text(), QStringLiteral("A00001"));
    // The grid moves the record and the form follows.
    QTableView* rows = f.form.list->view();
    // Row 2 counts from 0, so this clicks the third record. It is the last one, which turns the
    // letters of the moves from NNII to IINN.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualRect(rows->model()->index(2, 0)).center());
    QCOMPARE(f.data.current_kod(), std::string("C00003"));
    QCOMPARE(f.form.kod->text(), QStringLiteral("C00003"));
    QCOMPARE(enabled_buttons(f.g()), QStringLiteral("IINNIIIIIINN"));
  }

  void an_empty_table_offers_only_new_and_exit() {
    fixture f(std::vector<proba_row>{});
    QVERIFY(show_and_wait(&f.form));
    QCOMPARE(enabled_buttons(f.g()), QStringLiteral("NNNNNINNNINN"));
    QCOMPARE(focused(), f.g().gomb(button::new_record));
  }

  void one_record_offers_no_move() {
    fixture f(std::vector<proba_row>{{"A00001", "Egy"}});
    // A single record is first and last at once, so all four moves are N while the record itself
    // can still be edited.
    QCOMPARE(enabled_buttons(f.g()), QStringLiteral("NNNNIIIIIINN"));
  }

  void next_onto_the_last_focuses_previous_and_last_focuses_first() {
    fixture f;
    QVERIFY(show_and_wait(&f.form));
    // By keyboard: Tab to Next, Enter presses it.
    f.g().gomb(button::next)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Return);
    // On B00002, the middle record, Next is still enabled and keeps the focus, so Enter can be
    // pressed again.
    QCOMPARE(focused(), f.g().gomb(button::next));
    QCOMPARE(f.form.kod->text(), QStringLiteral("B00002"));
    QTest::keyClick(focused(), Qt::Key_Return);
    // The second Enter reaches C00003, where Next becomes disabled. A disabled button cannot hold
    // the focus, so the controller hands it to Prev.
    QCOMPARE(focused(), f.g().gomb(button::prev));
    f.g().gomb(button::top)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Return);
    f.g().gomb(button::last)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Return);
    // From the first record Last jumps to the end and becomes disabled itself; the focus goes to
    // Top, the way back.
    QCOMPARE(focused(), f.g().gomb(button::top));
    QCOMPARE(f.form.nev->text(), QStringLiteral("Súlyfürdő"));
  }

  void new_unlocks_the_inputs_as_built_and_undo_takes_it_back() {
    fixture f;
    QVERIFY(show_and_wait(&f.form));
    // Moves off the first record, so that the return to B00002 after Undo cannot be mistaken for a
    // plain jump to the top.
    press(f.g(), button::next);
    press(f.g(), button::new_record);
    QCOMPARE(f.g().state(), edit_state::append);
    QCOMPARE(f.inputs(), as_built);
    QVERIFY(f.form.list->isEnabled());
    // During an edit just Save and Undo are left; even Exit is N, so the edit has to be ended
    // first.
    QCOMPARE(enabled_buttons(f.g()), QStringLiteral("NNNNNNNNNNII"));
    QCOMPARE(focused(), static_cast<QWidget*>(f.form.kod));
    QCOMPARE(f.form.kod->text(), QString());
    QTest::keyClicks(f.form.kod, "X00009");
    // Leaving the box writes its text into the record. Without the Tab the next line would still
    // read the blank kod.
    QTest::keyClick(f.form.kod, Qt::Key_Tab);
    QCOMPARE(f.data.current_kod(), std::string("X00009"));

    press(f.g(), button::undo);
    QCOMPARE(f.g().state(), edit_state::browse);
    QCOMPARE(f.data.current_kod(), std::string("B00002"));
    QCOMPARE(f.form.kod->text(), QStringLiteral("B00002"));
    // Undo takes the appended record out of the table altogether: a record just marked deleted
    // would make this 4.
    QCOMPARE(f.data.proba().table().record_count_with_deleted(), 3u);
    QCOMPARE(f.inputs(), all_locked);
    QCOMPARE(f.data.committed_kods(), (std::vector<std::string>{"A00001", "B00002", "C00003"}));
  }

  void undo_after_new_on_an_empty_table_leaves_no_record() {
    fixture f(std::vector<proba_row>{});
    QVERIFY(show_and_wait(&f.form));
    press(f.g(), button::new_record);
    // New appends at once, inside the transaction, so the record counts before anything is saved.
    QCOMPARE(f.data.proba().table().record_count_with_deleted(), 1u);
    press(f.g(), button::undo);
    // There is no earlier record to go back to, so the pointer ends at eof and the form looks as
    // it did when first shown on an empty table.
    QVERIFY(f.data.pointer().eof());
    QCOMPARE(f.data.proba().table().record_count_with_deleted(), 0u);
    QCOMPARE(enabled_buttons(f.g()), QStringLiteral("NNNNNINNNINN"));
    QCOMPARE(focused(), f.g().gomb(button::new_record));
  }

  void save_after_new_commits_the_record_with_its_accents() {
    fixture f;
    QVERIFY(show_and_wait(&f.form));
    press(f.g(), button::new_record);
    QTest::keyClicks(f.form.kod, "D00004");
    QTest::keyClick(f.form.kod, Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget*>(f.form.nev));
    type_chars(f.form.nev, QStringLiteral("Őrző Ügyintéző"));
    // The press goes through the window, so the focus leaves nev and its text reaches the record
    // before the commit.
    press(f.g(), button::save);  // the name box is left by the press
    QCOMPARE(f.g().state(), edit_state::browse);
    QCOMPARE(focused(), f.g().gomb(button::new_record));
    QCOMPARE(f.data.current_kod(), std::string("D00004"));
    // D00004 sorts last in the kod order, hence no moves forward.
    QCOMPARE(enabled_buttons(f.g()), QStringLiteral("IINNIIIIIINN"));
    QCOMPARE(f.data.committed_kods(),
             (std::vector<std::string>{"A00001", "B00002", "C00003", "D00004"}));
    // A second session reads from the files, so the accents are checked after the whole way to the
    // disk and back.
    proba_session other(f.data.folder);
    QVERIFY(other.proba().pointer().seek("D00004"));
    QCOMPARE(other.proba().pointer().text("nev"), std::string("Őrző Ügyintéző"));
  }

  void a_refused_save_keeps_the_edit_open() {
    fixture f;
    bool allow = false;
    // The lambda reads allow by reference, so the same hook refuses the first save and lets the
    // second through.
    f.form.on_append_after = [&] { return allow; };
    QVERIFY(show_and_wait(&f.form));
    press(f.g(), button::new_record);
    QTest::keyClicks(f.form.kod, "E00005");
    press(f.g(), button::save);
    QCOMPARE(f.g().state(), edit_state::append);
    // A refused save commits nothing: the other sessions still see 3 records, and the edit stays
    // in Append.
    QCOMPARE(f.data.committed_kods().size(), std::size_t(3));
    allow = true;
    press(f.g(), button::save);
    QCOMPARE(f.data.committed_kods().size(), std::size_t(4));
  }

  void modify_and_undo_restore_the_record_in_place() {
    fixture f;
    QVERIFY(show_and_wait(&f.form));
    press(f.g(), button::next);
    press(f.g(), button::modify);
    QCOMPARE(f.g().state(), edit_state::modify);
    // The lock is taken on entering Modify, before any key is typed.
    QVERIFY(f.data.proba().holds_lock(f.data.pointer().recno()));
    QCOMPARE(f.inputs(), as_built);
    QCOMPARE(focused(), static_cast<QWidget*>(f.form.kod));
    f.form.nev->selectAll();
    QTest::keyClick(f.form.nev, Qt::Key_Delete);
    type_chars(f.form.nev, QStringLiteral("Átírt név"));
    QTest::keyClick(f.form.nev, Qt::Key_Tab);
    // The new name is already in the record here, so the Undo below has to roll back the data, not
    // merely refill the box.
    QCOMPARE(f.data.pointer().text("nev"), std::string("Átírt név"));

    press(f.g(), button::undo);
    QCOMPARE(f.data.current_kod(), std::string("B00002"));
    QCOMPARE(f.form.nev->text(), QStringLiteral("Iszappakolás"));
    // Undo must release the lock as well as the data, or the record would stay closed to others.
    QVERIFY(!f.data.proba().holds_lock(f.data.pointer().recno()));
    QCOMPARE(f.inputs(), all_locked);
  }

  void save_after_modify_commits_and_focuses_modify() {
    fixture f;
    QVERIFY(show_and_wait(&f.form));
    press(f.g(), button::modify);
    f.form.kod->selectAll();
    QTest::keyClicks(f.form.kod, "Z00001");
    press(f.g(), button::save);
    QCOMPARE(focused(), f.g().gomb(button::modify));
    // A00001 became Z00001, so the list now starts with B00002 and the edited record is last.
    QCOMPARE(f.data.committed_kods(), (std::vector<std::string>{"B00002", "C00003", "Z00001"}));
    // The record is still number 1: changing the kod moves it in the order, not in the file.
    QVERIFY(!f.data.proba().holds_lock(1));
    // The record moved to the end of the kod order.
    QCOMPARE(enabled_buttons(f.g()), QStringLiteral("IINNIIIIIINN"));
  }

  void delete_confirmed_and_declined() {
    fixture f;
    QVERIFY(show_and_wait(&f.form));
    press(f.g(), button::next);
    // Answers are queued ahead, since the message box is scripted and the press below asks for one
    // at once.
    f.t.mb.add_answer(mb_answer::no);
    press(f.g(), button::delete_record);
    QCOMPARE(f.data.current_kod(), std::string("B00002"));
    // Delete locks the record before asking, so a declined question has to give the lock back.
    QVERIFY(!f.data.proba().holds_lock(2));
    QCOMPARE(f.data.committed_kods().size(), std::size_t(3));

    f.t.mb.add_answer(mb_answer::yes);
    press(f.g(), button::delete_record);
    // After the deletion the pointer goes to the record before the deleted one: from B00002 to
    // A00001, not on to C00003.
    QCOMPARE(f.data.current_kod(), std::string("A00001"));
    QCOMPARE(f.form.kod->text(), QStringLiteral("A00001"));
    QCOMPARE(f.data.committed_kods(), (std::vector<std::string>{"A00001", "C00003"}));
    // One question for each press, and no further message after the Yes.
    QCOMPARE(f.t.mb.messages().size(), std::size_t(2));
    const message& q = f.t.mb.messages()[1];
    QCOMPARE(q.text, std::string("Valóban törölni kívánja a tételt?"));
    QCOMPARE(q.title, std::string("Törlés"));
    QCOMPARE(q.icon, mb_icon::information);
    QCOMPARE(q.default_button, 2);
  }

  void find_keeps_what_it_found_and_print_does_not() {
    fixture f;
    // QVERIFY returns from the lambda alone when it fails; the test function goes on, with the
    // failure recorded.
    f.form.on_find = [&] { QVERIFY(f.form.pointer().seek("C00003")); };
    f.form.on_print = [&] { f.form.pointer().go_bottom(); };
    QVERIFY(show_and_wait(&f.form));
    press(f.g(), button::find);
    QCOMPARE(f.data.current_kod(), std::string("C00003"));
    // The buttons are set again after the hook has moved the pointer: C00003 is the last record,
    // so the moves forward go off.
    QCOMPARE(enabled_buttons(f.g()), QStringLiteral("IINNIIIIIINN"));
    press(f.g(), button::top);
    press(f.g(), button::print);
    // The print hook left the pointer at the bottom; the controller puts it back on the record
    // that was shown before.
    QCOMPARE(f.data.current_kod(), std::string("A00001"));
    QCOMPARE(f.form.kod->text(), QStringLiteral("A00001"));
  }

  void a_control_built_disabled_is_enabled_only_by_the_form_s_hook() {
    fixture f;
    // This hook runs for New but not for Modify, which the two edits below tell apart.
    f.form.on_etc = [&] { f.form.osszeg->setEnabled(true); };
    QVERIFY(show_and_wait(&f.form));
    press(f.g(), button::modify);
    QVERIFY(!f.form.osszeg->isEnabled());
    press(f.g(), button::undo);
    press(f.g(), button::new_record);
    QVERIFY(f.form.osszeg->isEnabled());
    press(f.g(), button::undo);
    // Undo locks the box again although a hook, and not the controller, had enabled it.
    QVERIFY(!f.form.osszeg->isEnabled());
  }

  void esc_closes_in_browse_and_abandons_an_edit() {
    fixture f;
    QVERIFY(show_and_wait(&f.form));
    press(f.g(), button::new_record);
    QTest::keyClicks(f.form.kod, "Q1");
    QTest::keyClick(f.form.kod, Qt::Key_Escape);
    QCOMPARE(f.g().state(), edit_state::browse);
    QVERIFY(f.form.isVisible());
    // Esc in an edit acts as Undo: the appended record is gone and the window stays open.
    QCOMPARE(f.data.proba().table().record_count_with_deleted(), 3u);

    press(f.g(), button::modify);
    QTest::keyClick(focused(), Qt::Key_Escape);
    QCOMPARE(f.g().state(), edit_state::browse);
    QVERIFY(!f.data.proba().holds_lock(1));
    QVERIFY(f.form.isVisible());

    // The third Esc comes in Browse, where no edit is left to abandon, so it closes the window,
    // and as rejected.
    QTest::keyClick(focused(), Qt::Key_Escape);
    QVERIFY(!f.form.isVisible());
    QCOMPARE(f.form.result(), int(QDialog::Rejected));
  }

  void save_runs_the_blocking_checks_of_every_box_first() {
    fixture f;
    // A check returns true to let the value pass. On false it has shown its own message, so the
    // controller adds none.
    f.form.nev->add_blocking_check([&](const std::string& v) {
      if (!v.empty()) return true;
      f.t.mb.show({"Üres megnevezés!", "", mb_icon::stop, mb_buttons::ok, 1});
      return false;
    });
    QVERIFY(show_and_wait(&f.form));
    // The name box was never entered: Save finds it empty.
    press(f.g(), button::new_record);
    QTest::keyClicks(f.form.kod, "D00004");
    press(f.g(), button::save);
    QCOMPARE(f.g().state(), edit_state::append);
    // The kod box held the focus and passes; Save then runs the check of nev, refuses, and puts
    // the user into the box that failed.
    QCOMPARE(focused(), static_cast<QWidget*>(f.form.nev));
    // Exactly one message: the same check must not speak twice for one press.
    QCOMPARE(f.t.mb.messages().size(), std::size_t{1});
    QCOMPARE(f.t.mb.messages()[0].text, std::string("Üres megnevezés!"));
    QCOMPARE(f.data.committed_kods().size(), std::size_t{3});
    type_chars(f.form.nev, QStringLiteral("Gyógyvíz"));
    press(f.g(), button::save);
    QCOMPARE(f.g().state(), edit_state::browse);
    QCOMPARE(f.data.committed_kods().size(), std::size_t{4});

    // A save that no press of the mouse leads to (a key of the form): the
    // box holding the focus is checked as if left, and keeps the focus.
    press(f.g(), button::modify);
    f.form.nev->setFocus();
    f.form.nev->selectAll();
    QTest::keyClick(f.form.nev, Qt::Key_Delete);
    // Calls the controller directly, so no press moves the focus and the leave check of nev would
    // not run unless Save ran it.
    f.g().click(button::save);
    QCOMPARE(f.g().state(), edit_state::modify);
    QCOMPARE(focused(), static_cast<QWidget*>(f.form.nev));
    QCOMPARE(f.t.mb.messages().size(), std::size_t{2});
    // The refused empty text was not written: the record keeps its last accepted value while the
    // box is empty.
    QCOMPARE(f.data.pointer().text("nev"), std::string("Gyógyvíz"));
    type_chars(f.form.nev, QStringLiteral("Termálvíz"));
    // The same direct call with a valid text also has to write the box that still holds the focus,
    // which the second session confirms below.
    f.g().click(button::save);
    QCOMPARE(f.g().state(), edit_state::browse);
    proba_session other(f.data.folder);
    QVERIFY(other.proba().pointer().seek("D00004"));
    QCOMPARE(other.proba().pointer().text("nev"), std::string("Termálvíz"));
  }

  void undo_works_while_a_box_refuses_to_be_left() {
    fixture f;
    f.form.kod->add_blocking_check([&](const std::string& v) {
      // Six characters pass, as in "D00004"; the "AB" typed below has two and is refused.
      if (v.size() == 6) return true;
      f.t.mb.show({"Hat karakter!", "", mb_icon::stop, mb_buttons::ok, 1});
      return false;
    });
    QVERIFY(show_and_wait(&f.form));
    press(f.g(), button::new_record);
    QTest::keyClicks(f.form.kod, "AB");
    press(f.g(), button::save);
    QCOMPARE(f.g().state(), edit_state::append);  // the box kept the focus
    // Undo must not depend on the box letting go of the focus, or a user with a bad value could
    // never leave the edit.
    press(f.g(), button::undo);
    QCOMPARE(f.g().state(), edit_state::browse);
    QCOMPARE(f.data.proba().table().record_count_with_deleted(), 3u);
  }
};

QTEST_MAIN(unigomb_test)
#include "unigomb_qtest.moc"
