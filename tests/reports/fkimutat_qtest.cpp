// The window of the statement of earlier treatments: its dates and their
// keyboard-only checks, the button that the closing date enables, and how
// the window goes on after each end of a run.
#include <QTest>

#include "reports/windows/fkimutat_form.h"
#include "reports/windows/report_forms.h"
#include "statement_window_rig.h"

using namespace balnex;
using namespace balnex::reports;
using namespace balnex::reports::testing;
using editing::testing::click_in_window;
using editing::testing::save_screenshot;
using editing::testing::show_and_wait;

namespace {

constexpr const char* bath = "211111120";

// One prescription dated inside October with its treatment on September 30, exactly the closing
// date that type_dates enters. This is the data a statement for that period has something to write
// about.
void add_october(statement_fixture& f) {
  f.add_service(bath, "Gyógyvizes kádfürdő");
  f.add({{.serial = 1,
          .datum = ymd(2024, 10, 2),
          .occasions = {{bath, 1, ymd(2024, 9, 30), amount("1270")}}}});
}

// The period 2024.10.01 - 2024.10.31 and the closing date 2024.09.30, each
// left with Enter.
void type_dates(fkimutat_form& form) {
  // The order matters, since each date is checked on leaving against those already entered: 10.31
  // is not before 10.01, and 09.30 is not after 10.31. Leaving the closing date by key then
  // enables the run button.
  type_and_leave(form.from, QStringLiteral("20241001"));
  type_and_leave(form.to, QStringLiteral("20241031"));
  type_and_leave(form.closing, QStringLiteral("20240930"));
}

}  // namespace

// Each slot builds its own rig and window, so no slot depends on dates, files or messages left by
// another.
class fkimutat_test : public QObject {
  Q_OBJECT

 private slots:
  void the_menu_finds_both_statements() {
    shell::form_registry forms;
    register_report_forms(forms);
    QVERIFY(forms.contains("fkimutat"));
    QVERIFY(forms.contains("tkimutat"));
  }

  void opens_with_empty_dates_and_the_button_disabled() {
    window_rig rig;
    // The rig is declared before the form and so is destroyed after it; the form is built on the
    // rig's context and folder picker.
    fkimutat_form form(nullptr, rig.ctx, rig.picker);
    QVERIFY(show_and_wait(&form));
    QCOMPARE(form.windowTitle(),
             QStringLiteral("Adott időszakban elszámolt, előző időszakban lezajlott kezelések"));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(focused(), form.from);
    for (shell::date_box* box : {form.from, form.to, form.closing})
      QCOMPARE(box->text(), QStringLiteral("    .  .  "));
    // With no dates entered there is nothing to run; the button waits for a closing date left by
    // key.
    QVERIFY(!form.run_button->isEnabled());
    QVERIFY(!form.excel_place->isEnabled());
    QCOMPARE(form.excel_place->text(), QStringLiteral("\\balnex\\excel"));
    QVERIFY(form.notice->isHidden());
    QVERIFY(!save_screenshot(&form, QStringLiteral("fkimutat")).isEmpty());
  }

  void dates_out_of_order_are_refused_by_key_and_passed_by_mouse() {
    window_rig rig;
    fkimutat_form form(nullptr, rig.ctx, rig.picker);
    QVERIFY(show_and_wait(&form));
    type_and_leave(form.from, QStringLiteral("20241001"));
    QCOMPARE(focused(), form.to);
    type_and_leave(form.to, QStringLiteral("20240930"));
    QCOMPARE(focused(), form.to);  // before the start: refused
    // Tab is held back just as Enter was, since both go through the same check.
    QTest::keyClick(form.to, Qt::Key_Tab);
    QCOMPARE(focused(), form.to);
    click_in_window(form.closing);
    QCOMPARE(focused(), form.closing);  // the mouse goes there unchecked
    // The mouse left 2024.09.30 in the box, so the end date is typed again. October 31 passes, and
    // focus moves on by key.
    type_and_leave(form.to, QStringLiteral("20241031"));
    QCOMPARE(focused(), form.closing);
    type_and_leave(form.closing, QStringLiteral("20241101"));
    QCOMPARE(focused(), form.closing);  // after the period's end: refused
    QVERIFY(!form.run_button->isEnabled());
    // A refusal is silent: the focus staying put is the only sign the user gets.
    QVERIFY(rig.mb.messages().empty());
  }

  void the_closing_date_left_by_key_enables_the_button_and_moves_there() {
    window_rig rig;
    fkimutat_form form(nullptr, rig.ctx, rig.picker);
    QVERIFY(show_and_wait(&form));
    type_and_leave(form.from, QStringLiteral("20241001"));
    type_and_leave(form.to, QStringLiteral("20241031"));
    // The date is typed without a leaving key so that the click is what takes focus away. The
    // value is the same one that enables the button a few lines later, so the way of leaving makes
    // the difference.
    form.closing->setFocus();
    editing::testing::type_chars(form.closing, QStringLiteral("20240930"));
    click_in_window(form.from);
    QVERIFY(!form.run_button->isEnabled());  // left by the mouse
    type_and_leave(form.closing, QStringLiteral("20240930"), Qt::Key_Tab);
    QVERIFY(form.run_button->isEnabled());
    QCOMPARE(focused(), form.run_button);
  }

  void an_empty_period_is_told_and_the_window_starts_over() {
    window_rig rig;
    fkimutat_form form(nullptr, rig.ctx, rig.picker);
    QVERIFY(show_and_wait(&form));
    type_dates(form);
    // The rig holds no prescriptions here, so the run ends before any folder is asked for; the
    // empty request list at the end of this test confirms that order.
    click_in_window(form.run_button);
    QCOMPARE(rig.mb.texts(), std::vector<std::string>{"A megadott időszakban nem voltak kezelések!"});
    QVERIFY(form.isVisible());
    QCOMPARE(form.from->text(), QStringLiteral("    .  .  "));
    QCOMPARE(form.closing->text(), QStringLiteral("    .  .  "));
    // The controls must be usable again after the run, and the notice hidden, or the user could
    // not start over in the same window.
    QVERIFY(form.from->isEnabled() && form.run_button->isVisible() && form.exit_button->isVisible());
    QVERIFY(form.notice->isHidden());
    QCOMPARE(focused(), form.from);
    QVERIFY(rig.picker.requests().empty());
  }

  void cancelling_the_folder_starts_over_with_the_button_disabled() {
    window_rig rig;
    add_october(rig.f);
    fkimutat_form form(nullptr, rig.ctx, rig.picker);
    QVERIFY(show_and_wait(&form));
    type_dates(form);
    QTest::keyClick(form.run_button, Qt::Key_Return);
    // The picker has been given no answer, which counts as cancelling. It was asked exactly once,
    // because this time there was data to write.
    QCOMPARE(rig.picker.requests().size(), std::size_t{1});
    QVERIFY(rig.mb.messages().empty());
    QVERIFY(!form.run_button->isEnabled());
    QCOMPARE(form.to->text(), QStringLiteral("    .  .  "));
    QCOMPARE(focused(), form.from);
  }

  void a_written_statement_is_told_and_closes_the_window() {
    window_rig rig;
    add_october(rig.f);
    // Set before the run: the picker hands this folder back when the run asks where to write.
    rig.picker.answer = rig.f.program / "excel";
    fkimutat_form form(nullptr, rig.ctx, rig.picker);
    QVERIFY(show_and_wait(&form));
    type_dates(form);
    QTest::keyClick(form.run_button, Qt::Key_Return);
    // The file name joins the start and end of the period; the closing date does not appear in it.
    const std::filesystem::path file =
        rig.f.program / "excel" / "Kezelések2024.10.01_2024.10.31.XLSX";
    QCOMPARE(rig.mb.texts(), std::vector<std::string>{file.string() + " kimutatás elkészült."});
    QVERIFY(std::filesystem::is_regular_file(file));
    // Unlike the empty period and the cancelled folder, a written file ends the dialog with
    // Accepted.
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
    QVERIFY2(!rig.f.areas->is_open("forgdat"), "its tables are closed");
  }
};

// The test class lives in a .cpp file, so its moc output has to be included below the class for
// Q_OBJECT to link.
QTEST_MAIN(fkimutat_test)
#include "fkimutat_qtest.moc"
