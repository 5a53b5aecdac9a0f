// The service console window: numbering and recall of the history, a
// failing command in red and not stored, Esc in an empty box, the
// emptying of the history, and screenshots of a failed and a stored
// command.
#include <QTableView>
#include <QtTest>

#include "maintenance/console/dbu_form.h"
#include "shell/shell_test_support.h"
#include "store/cursor/work_area.h"
#include "support/temp_folder.h"

namespace balnex::maintenance::console {

namespace fs = std::filesystem;

// Types commands into the console and follows what happens to the box, the output and the history
// grid. A command that succeeds empties the box and becomes the top row of the history, while a
// failed one stays in the box to be corrected. The history lives in the table muvelet in the data
// folder, which the form opens in the work areas of the context and closes when it exits. Each
// slot has its own setup with a new temporary folder, so numbering starts at 1 every time.
class console_dbu_qtest : public QObject {
  Q_OBJECT

  struct setup {
    balnex::testing::temp_folder dir;
    shell::testing::test_context tc;
    store::work_areas areas{store::posix_vfs(), dir.path()};
    setup() {
      // The context keeps a pointer to the work areas, so the setup has to be declared before the
      // form and outlive it.
      tc.ctx.areas = &areas;
      store::table t = store::table::create(store::posix_vfs(), dir.path() / "proba.dbf",
                                            std::vector<store::field_def>{
                                                {"nev", store::field_type::character, 10, 0}});
      // One record, which is why COUNT proba answers 1 rekord.
      t.append_blank();
      t.replace_text(1, "nev", "Első");
    }
  };

  // Submits a line with the Return key, so that the window's own key handling is tested and not
  // just the command behind it.
  static void enter(dbu_form& f, const QString& line) {
    f.command_box->setFocus();
    f.command_box->setText(line);
    QTest::keyClick(f.command_box, Qt::Key_Return);
  }
  // Reads the text the grid displays. Row 0 is the newest command; column 0 holds its number and
  // column 1 its text.
  static QString cell(dbu_form& f, int row, int column) {
    return f.history_grid->model()->index(row, column).data().toString();
  }

 private slots:
  void numbers_recalls_and_stores_again() {
    setup s;
    dbu_form f(nullptr, s.tc.ctx, nullptr);
    QVERIFY(shell::testing::show_and_wait(&f));
    QVERIFY(fs::exists(s.dir.path() / "muvelet.dbf"));
    // The spaces around the command are there to be dropped: the history must hold the trimmed
    // text.
    enter(f, "  COUNT proba  ");
    QVERIFY(!f.shows_failure());
    QCOMPARE(f.command_box->text(), QString());
    // Trimmed because the number may be shown with padding.
    QCOMPARE(cell(f, 0, 0).trimmed(), QStringLiteral("1"));
    QCOMPARE(cell(f, 0, 1), QStringLiteral("COUNT proba"));
    QCOMPARE(f.output->toPlainText(), QStringLiteral("1 rekord."));
    enter(f, "STRUCTURE proba");
    QCOMPARE(cell(f, 0, 0).trimmed(), QStringLiteral("2"));
    // The newer command took the top row, so the first one moved down to row 1 and kept its
    // number.
    QCOMPARE(cell(f, 1, 0).trimmed(), QStringLiteral("1"));
    QCOMPARE(cell(f, 0, 1), QStringLiteral("STRUCTURE proba"));
    shell::testing::save_screenshot(&f, QStringLiteral("console_dbu_stored"));

    // Up leaves the box for the history; Down to the older row, Enter
    // copies it back.
    f.command_box->setFocus();
    // Unfinished text, to show that Up discards it on the way to the history.
    QTest::keyClicks(f.command_box, "xyz");
    QTest::keyClick(f.command_box, Qt::Key_Up);
    QCOMPARE(f.command_box->text(), QString());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.history_grid->view()));
    // The selection starts on the newest row, so one step down reaches COUNT proba.
    QTest::keyClick(f.history_grid->view(), Qt::Key_Down);
    QTest::keyClick(f.history_grid->view(), Qt::Key_Return);
    QCOMPARE(f.command_box->text(), QStringLiteral("COUNT proba"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.command_box));
    // A recalled command that is run again is stored as a new row with number 3; the old row 1 is
    // not reused.
    QTest::keyClick(f.command_box, Qt::Key_Return);
    QCOMPARE(cell(f, 0, 0).trimmed(), QStringLiteral("3"));
    QCOMPARE(cell(f, 0, 1), QStringLiteral("COUNT proba"));
    f.exit_console();
  }

  void a_failed_command_is_red_and_not_stored() {
    setup s;
    dbu_form f(nullptr, s.tc.ctx, nullptr);
    QVERIFY(shell::testing::show_and_wait(&f));
    // A good command first, so the single history row counted below shows that the failed one was
    // not added.
    enter(f, "COUNT proba");
    // DELETE takes positions 1 to 6 and the space position 7, so the first dot is the character at
    // position 8 named in the error.
    enter(f, "DELETE ../proba");
    QVERIFY(f.shows_failure());
    QCOMPARE(f.command_box->text(), QStringLiteral("DELETE ../proba"));
    QCOMPARE(f.command_box->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(f.output->toPlainText(),
             QStringLiteral("Hiba: Érvénytelen karakter a(z) 8. helyen: '.'."));
    QCOMPARE(f.history_grid->rows().row_count(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.command_box));
    shell::testing::save_screenshot(&f, QStringLiteral("console_dbu_failed"));
    // Typing again takes the red away.
    QTest::keyClick(f.command_box, Qt::Key_Backspace);
    QVERIFY(!f.shows_failure());
    f.exit_console();
  }

  void esc_empties_the_box_then_closes() {
    setup s;
    dbu_form f(nullptr, s.tc.ctx, nullptr);
    QVERIFY(shell::testing::show_and_wait(&f));
    QTest::keyClicks(f.command_box, "COUNT");
    QTest::keyClick(f.command_box, Qt::Key_Escape);
    // The first Esc only empties the box; it takes a second one, in the empty box, to close the
    // window.
    QVERIFY(f.isVisible());
    QCOMPARE(f.command_box->text(), QString());
    QTest::keyClick(f.command_box, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // Closing the console must also release the history table, or it would stay open in the shared
    // work areas.
    QVERIFY(!s.areas.is_open("muvelet"));
  }

  void emptying_the_history_asks_biztos() {
    setup s;
    dbu_form f(nullptr, s.tc.ctx, nullptr);
    QVERIFY(shell::testing::show_and_wait(&f));
    enter(f, "COUNT proba");
    // Answers are queued before each click. No has to leave the row in place, and Yes then removes
    // it.
    s.tc.mb.add_answer(mb_answer::no);
    f.clear_button->click();
    QCOMPARE(f.history_grid->rows().row_count(), 1);
    s.tc.mb.add_answer(mb_answer::yes);
    f.clear_button->click();
    QCOMPARE(f.history_grid->rows().row_count(), 0);
    const message& m = s.tc.mb.messages().back();
    QCOMPARE(QString::fromStdString(m.text), QStringLiteral("Biztos"));
    QCOMPARE(QString::fromStdString(m.title), QString());
    QVERIFY(m.icon == mb_icon::question && m.buttons == mb_buttons::yes_no);
    // The second button is No, so pressing Enter without thinking does not empty the history.
    QCOMPARE(m.default_button, 2);
    // Numbering starts again from 1 after the emptying, even though the same window is still open.
    enter(f, "COUNT proba");
    QCOMPARE(cell(f, 0, 0).trimmed(), QStringLiteral("1"));
    f.exit_console();
  }
};

}  // namespace balnex::maintenance::console

// The class is named with its namespace because the macro stands outside it.
QTEST_MAIN(balnex::maintenance::console::console_dbu_qtest)
#include "console_dbu_qtest.moc"
