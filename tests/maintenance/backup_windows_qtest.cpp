// The backup and restore windows: the place and the folder chosen through
// the picker, the buttons enabled only when they can work, a folder that
// is no backup refused, No changing nothing, and a restore ending with the
// exit request.
#include <QTest>

#include "maintenance/backup/backup_folders.h"
#include "maintenance/backup/backup_run.h"
#include "maintenance/windows/mentes_form.h"
#include "maintenance/windows/vissza_form.h"
#include "shell/shell_test_support.h"
#include "window_rig.h"

using namespace balnex;
using namespace balnex::maintenance;
using namespace balnex::maintenance::testing;
using shell::testing::save_screenshot;
using shell::testing::show_and_wait;

// Drives the two dialogs with mouse clicks against a real installation in a temporary folder. Each
// slot builds its own window_rig, whose scripted picker and message box take the place of the
// modal dialogs, so answers have to be set before the click that asks for them. The slots then
// compare the state of the widgets, the recorded messages and the files on disk. The restore slots
// first make a backup by calling run_backup directly, so they do not depend on the saving window.
class backup_windows_test : public QObject {
  Q_OBJECT

 private slots:
  void mentes_chooses_a_place_saves_and_shows_the_backup_folder() {
    window_rig r;
    const fs::path usb = r.inst.tmp().path() / "usb";
    fs::create_directory(usb);
    mentes_form form(nullptr, r.ctx, r.picker);
    QVERIFY(show_and_wait(&form));
    QVERIFY(form.location_box()->text().isEmpty());
    QVERIFY(!form.save_button()->isEnabled());
    // Set before the click, because the picker is asked while the click is being handled.
    r.picker.answer = usb;
    QTest::mouseClick(form.choose_button(), Qt::LeftButton);
    QCOMPARE(r.picker.requests().back().title, std::string("Válasszon..."));
    QCOMPARE(r.picker.requests().back().prompt, std::string("Mentés helye"));
    QCOMPARE(form.location_box()->text(), QString::fromStdString(usb.string()));
    QVERIFY(form.save_button()->isEnabled());
    QVERIFY(!save_screenshot(&form, "mentes").isEmpty());
    QTest::mouseClick(form.save_button(), Qt::LeftButton);
    QCOMPARE(r.mb.texts(), std::vector<std::string>{"123456=SIKERES\n"});
    // After saving, the box shows the folder that was made instead of the place chosen. Its name
    // ends in 103000 because the rig's clock stands at 10:30:00.
    QCOMPARE(form.location_box()->text(),
             QString::fromStdString((usb / "GYF_MENT_20241025_103000").string()));
    QVERIFY(fs::is_directory(usb / "GYF_MENT_20241025_103000" / "D123456"));
    // A successful save leaves the window open, so the user can see the folder; it closes on the
    // exit button.
    QVERIFY(form.isVisible());
    QTest::mouseClick(form.exit_button(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
  }

  void mentes_closes_when_the_picker_is_cancelled() {
    window_rig r;
    mentes_form form(nullptr, r.ctx, r.picker);
    QVERIFY(show_and_wait(&form));
    // No answer was given to the picker, which counts as cancelling.
    QTest::mouseClick(form.choose_button(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(r.mb.messages().empty());
  }

  void vissza_refuses_a_folder_that_is_no_backup_and_no_changes_nothing() {
    window_rig r;
    fs::create_directory(r.inst.tmp().path() / "usb");
    const fs::path backup =
        run_backup({r.s.areas(), r.clock, r.mb}, r.inst.tmp().path() / "usb").folder;
    // The backup has already reported its result in the same message box, and that text would
    // otherwise come first in the lists compared below.
    r.mb.clear_records();
    vissza_form form(nullptr, r.ctx, r.picker);
    QVERIFY(show_and_wait(&form));
    QCOMPARE(form.folder_label()->text(), QStringLiteral("-"));
    QVERIFY(form.current_option()->isChecked());
    QVERIFY(!form.restore_button()->isEnabled());

    // The parent folder contains a backup but is not one itself, so it must be refused and the
    // restore button stay disabled.
    r.picker.answer = r.inst.tmp().path() / "usb";
    QTest::mouseClick(form.choose_button(), Qt::LeftButton);
    QCOMPARE(r.picker.requests().back().title, std::string("Válasszon..."));
    QCOMPARE(r.picker.requests().back().prompt, std::string("Mentés könyvtár"));
    QCOMPARE(r.mb.texts(), std::vector<std::string>{"Nem megfelelő könyvtár"});
    QCOMPARE(r.mb.messages()[0].icon, mb_icon::exclamation);
    QVERIFY(!form.restore_button()->isEnabled());

    r.picker.answer = backup;
    QTest::mouseClick(form.choose_button(), Qt::LeftButton);
    QCOMPARE(form.folder_label()->text(), QString::fromStdString(backup.string()));
    QVERIFY(form.restore_button()->isEnabled());
    QVERIFY(!save_screenshot(&form, "vissza").isEmpty());

    // No: nothing changes, the window and the tables stay open.
    r.s.areas().open({"forg", "forg"});
    // Taken after the table was opened, so that anything the opening does to the files is not
    // counted as a change.
    const auto before = folder_contents(r.inst.program());
    r.mb.clear_records();
    // Queued for the question that the restore button is about to ask.
    r.mb.add_answer(mb_answer::no);
    QTest::mouseClick(form.restore_button(), Qt::LeftButton);
    QCOMPARE(r.mb.texts(), std::vector<std::string>{"Biztosan ?"});
    QVERIFY(form.isVisible());
    QVERIFY(r.s.areas().is_open("forg"));
    QVERIFY(!r.env.menukilep);
    QVERIFY(folder_contents(r.inst.program()) == before);
    r.s.areas().close("forg");
  }

  void vissza_restores_the_current_code_and_asks_the_program_to_end() {
    window_rig r;
    fs::create_directory(r.inst.tmp().path() / "usb");
    const fs::path backup =
        run_backup({r.s.areas(), r.clock, r.mb}, r.inst.tmp().path() / "usb").folder;
    // Added after the backup was made, so a real restore has to make this prescription disappear.
    r.s.add_prescription(901, ymd(2024, 10, 24));
    r.mb.clear_records();
    vissza_form form(nullptr, r.ctx, r.picker);
    QVERIFY(show_and_wait(&form));
    r.picker.answer = backup;
    QTest::mouseClick(form.choose_button(), Qt::LeftButton);
    // One answer is enough for two messages: the question needs it, while the closing notice only
    // informs.
    r.mb.add_answer(mb_answer::yes);
    QTest::mouseClick(form.restore_button(), Qt::LeftButton);
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{
                               "Biztosan ?", "A BALNEX program most kilép, kérem indítsa újra!"}));
    // The window does not end the program itself; it sets this flag in the environment and closes
    // as accepted.
    QVERIFY(r.env.menukilep);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // A new session reads the restored files from disk, so nothing held by the old one can hide
    // the result.
    session after(r.inst.code_folder());
    for (const std::string& s : after.serials("forg")) QVERIFY(s != serial(901));
  }
};

// Supplies main and runs the private slots as tests. The moc file is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(backup_windows_test)
#include "backup_windows_qtest.moc"
