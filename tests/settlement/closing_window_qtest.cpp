// The window "Elszámolás lezárása": the period shown, OK closing it with
// its message and the settlement folder emptied (the copies elsewhere
// kept), the exit button changing nothing, and a folder that refuses.
#include <QTest>

#include "check_test_support.h"
#include "check_window_support.h"
#include "settlement/closing/elszamzar_form.h"

using namespace balnex;
using namespace balnex::settlement::closing;
using namespace balnex::settlement::check_testing;

namespace {

// Each slot builds its own rig: a program folder with settlement files and copies elsewhere, and a
// window context whose areas and paths point into it. The slot then presses the form's buttons and
// checks tbzar, the scripted messages and the files left on disk. Nothing is shared between slots.
struct rig {
  rig() {
    w.ctx.areas = f.desk->areas.get();
    w.env.fokonyvtar = f.program.string();
    // The trailing slash is part of the value and turns up again in the failure message checked
    // below.
    w.env.tb_path = (f.program / "tbfelad").string() + "/";
    f.tmp.file("tbfelad/Fej.txt", "header");
    f.tmp.file("tbfelad/Frg10401.txt", "data");
    f.tmp.file("c/Fej10401.txt", "C: copy");
    f.tmp.file("D123456/FRG10401.txt", "company folder copy");
  }
  // Declared before w, so it is built first and destroyed last; w.ctx keeps a pointer to the areas
  // owned by f.desk.
  code_folder f{day(2024, 9, 30), "1"};
  window_context w;
};

}  // namespace

// Qt Test runs each private slot as a test of its own.
class closing_window_test : public QObject {
  Q_OBJECT

 private slots:
  void ok_closes_the_period_shown_and_empties_the_settlement_folder() {
    rig r;
    {
      elszamzar_form form(nullptr, r.w.ctx);
      // A simulated mouse click needs the window exposed first; the slots that call click()
      // directly skip this.
      QVERIFY(show_and_wait(&form));
      QCOMPARE(form.first_day->shown_text(), std::string("2024.10.01"));
      QCOMPARE(form.last_day->shown_text(), std::string("2024.10.31"));
      QVERIFY(form.first_day->isReadOnly() && form.last_day->isReadOnly());
      QCOMPARE(form.exit->toolTip(), QStringLiteral("Kilépés"));
      QVERIFY(!save_screenshot(&form, "elszamzar").isEmpty());
      QTest::mouseClick(form.ok, Qt::LeftButton);
      QCOMPARE(form.result(), int(QDialog::Accepted));
      QVERIFY(!form.isVisible());
    }
    // The form is already destroyed here, so these checks rest on what it left in the table, the
    // message box and the folders.
    QCOMPARE(r.f.tbzar(), day(2024, 10, 31));
    QCOMPARE(r.w.mb.messages().size(), std::size_t{1});
    const message& m = r.w.mb.messages()[0];
    QCOMPARE(m.text, std::string("Az elszámolás zárása megtörtént!"));
    QCOMPARE(m.title, std::string());
    QCOMPARE(m.icon, mb_icon::information);
    QVERIFY(fs::is_empty(r.f.program / "tbfelad"));
    QCOMPARE(bytes_of(r.f.program / "c" / "Fej10401.txt"), std::string("C: copy"));
    QCOMPARE(bytes_of(r.f.folder / "FRG10401.txt"), std::string("company folder copy"));
    QVERIFY(r.f.desk->areas->aliases().empty());  // the company record is closed again

    // Closing again closes the next period, though nothing was settled.
    elszamzar_form again(nullptr, r.w.ctx);
    QCOMPARE(again.first_day->shown_text(), std::string("2024.11.01"));
    QCOMPARE(again.last_day->shown_text(), std::string("2024.11.30"));
    again.ok->click();
    QCOMPARE(r.f.tbzar(), day(2024, 11, 30));
  }

  void the_exit_button_changes_nothing() {
    rig r;
    elszamzar_form form(nullptr, r.w.ctx);
    QVERIFY(show_and_wait(&form));
    QTest::mouseClick(form.exit, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(r.f.tbzar(), day(2024, 9, 30));
    QVERIFY(r.w.mb.messages().empty());
    QVERIFY(fs::exists(r.f.program / "tbfelad" / "Fej.txt"));
    QVERIFY(r.f.desk->areas->aliases().empty());
  }

  void a_folder_that_refuses_is_told_with_its_reason() {
    rig r;
    // Frozen after the rig has put its files in, so the closing can succeed while the deletion
    // fails.
    frozen_folder frozen(r.f.program / "tbfelad");
    if (!frozen.ok()) QSKIP("no immutable flag on this file system");
    elszamzar_form form(nullptr, r.w.ctx);
    form.ok->click();
    // The period stays closed although the folder could not be emptied: the date is not rolled
    // back.
    QCOMPARE(r.f.tbzar(), day(2024, 10, 31));
    QCOMPARE(r.w.mb.messages().size(), std::size_t{2});
    const message& m = r.w.mb.messages()[1];
    const std::string start = "A TB állományok törlése sikertelen!\n" + (r.f.program / "tbfelad").string() + "/";
    // Only the start is compared, because the reason that follows depends on the system.
    QVERIFY2(m.text.starts_with(start), m.text.c_str());
    QCOMPARE(m.icon, mb_icon::stop);
    QCOMPARE(form.result(), int(QDialog::Accepted));
  }

  void a_period_closed_by_another_desk_is_shown_not_closed_again() {
    rig r;
    // Built before the other desk writes, so the form still holds October when OK is pressed.
    elszamzar_form form(nullptr, r.w.ctx);
    code_session other(r.f.program, r.f.folder);
    // Setting tbzar directly through a second session stands for the other desk's closing; go_top
    // puts the cursor on a record before the write.
    r.f.with_ceg([](store::cursor& c) {
      c.go_top();
      c.replace_date("tbzar", day(2024, 10, 31));
    }, &other);
    // This press closes nothing and empties nothing. It tells the user and moves the form on to
    // November, which the second press then closes.
    form.ok->click();
    QCOMPARE(r.f.tbzar(), day(2024, 10, 31));
    QCOMPARE(form.last_day->shown_text(), std::string("2024.11.30"));
    QVERIFY(fs::exists(r.f.program / "tbfelad" / "Fej.txt"));
    QCOMPARE(r.w.mb.messages().size(), std::size_t{1});
    QVERIFY(r.w.mb.messages()[0].text.starts_with("Az időszakot közben"));
    form.ok->click();
    QCOMPARE(r.f.tbzar(), day(2024, 11, 30));
  }
};

// The class is declared in a .cpp file, so its generated moc code has to be included here, after
// the class.
QTEST_MAIN(closing_window_test)
#include "closing_window_qtest.moc"
