// The Install window: the scrambled name and code shown on leaving their
// boxes, OK making the installation on the chosen drive with its closing
// message, a refusal shown with the window left open, and a screenshot.
#include <QtTest>

#include "maintenance/console/console_forms.h"
#include "maintenance/install/install_form.h"
#include "platform/drive_table.h"
#include "routines/scrambler.h"
#include "shell/shell_test_support.h"
#include "store/table/table.h"
#include "support/temp_folder.h"
#include "template_fixture.h"

namespace balnex::maintenance {

namespace fs = std::filesystem;

class install_form_qtest : public QObject {
  Q_OBJECT

  struct setup {
    // The context gets the address of drives, so a setup has to stay where it is and outlive the
    // windows made from it. Drive E: is the temporary folder itself.
    balnex::testing::temp_folder dir;
    shell::testing::test_context tc;
    platform::drive_table drives;
    setup() {
      drives.set('E', {platform::drive_kind::fixed, dir.path()});
      tc.ctx.drives = &drives;
    }
  };

  // The Return key ends the entry as a user would. Setting the text alone does not count as
  // finishing the edit in a Qt line edit, so what happens on leaving a box would not run.
  static void type_into(shell::line_box* box, const char* utf8) {
    box->setFocus();
    box->setText(QString::fromUtf8(utf8));
    QTest::keyClick(box, Qt::Key_Return);
  }

  // The drive is typed in lower case on purpose: leaving the box has to turn "e:" into "E:", the
  // letter that setup maps.
  static void fill(install_form& f) {
    type_into(f.code_box, "123456");
    type_into(f.name_box, "Próba Gyógyfürdő Kft.");
    type_into(f.postcode_box, "8765");
    type_into(f.town_box, "Forrásliget");
    type_into(f.street_box, "Fürdő utca 1.");
    type_into(f.drive_box, "e:");
  }

 private slots:
  void leaving_the_boxes_shows_the_scrambled_forms_and_ok_installs() {
    setup s;
    install_form f(nullptr, s.tc.ctx, testing::shared_template());
    QVERIFY(shell::testing::show_and_wait(&f));
    QVERIFY(f.scrambled_code_box->isReadOnly() && f.scrambled_name_box->isReadOnly());
    fill(f);
    QCOMPARE(f.drive_box->text(), QStringLiteral("E:"));
    const std::string code = f.scrambled_code_box->value();
    QVERIFY(!code.empty() && code != "123456");
    // The length is compared in characters, not bytes: the name has 21 characters but takes 25
    // bytes in UTF-8, because four of its letters are accented.
    QCOMPARE(f.scrambled_name_box->text().size(), QStringLiteral("Próba Gyógyfürdő Kft.").size());
    QVERIFY(!shell::testing::save_screenshot(&f, QStringLiteral("install_form")).isEmpty());

    QTest::mouseClick(f.ok_button, Qt::LeftButton);
    QCOMPARE(s.tc.mb.texts().back(), std::string("Sikeres installálás !"));
    QCOMPARE(s.tc.mb.messages().back().title, std::string("Installálás"));
    QCOMPARE(s.tc.mb.messages().back().icon, mb_icon::exclamation);
    QTRY_VERIFY(!f.isVisible());
    // The folder name is "D" and the code. In the record tbkod is scrambled and has to be
    // decrypted before comparing, while tulnev is stored as plain text.
    store::table ceg = testing::open_read(s.dir.path() / "balnex" / "D123456" / "ceg.dbf");
    QCOMPARE(DECRYPT_text(ceg.record(1).raw("tbkod")), std::string("123456"));
    QCOMPARE(ceg.record(1).text_trimmed("tulnev"), std::string("Próba Gyógyfürdő Kft."));
  }

  void installing_twice_is_told_and_the_window_stays() {
    setup s;
    {
      // The first window lives in its own block, so it is gone before the second opens. Both use
      // the same setup, so the second meets the installation the first has made.
      install_form first(nullptr, s.tc.ctx, testing::shared_template());
      QVERIFY(shell::testing::show_and_wait(&first));
      fill(first);
      QTest::mouseClick(first.ok_button, Qt::LeftButton);
    }
    install_form f(nullptr, s.tc.ctx, testing::shared_template());
    QVERIFY(shell::testing::show_and_wait(&f));
    fill(f);
    QTest::mouseClick(f.ok_button, Qt::LeftButton);
    QVERIFY(s.tc.mb.texts().back().find("már van installáció") != std::string::npos);
    QCOMPARE(s.tc.mb.messages().back().icon, mb_icon::stop);
    QVERIFY(f.isVisible());
    // The entries stay in the boxes, so the user can correct them without typing everything again.
    QCOMPARE(f.code_box->text(), QStringLiteral("123456"));
  }

  void the_menu_opens_it_by_the_name_install() {
    shell::form_registry forms;
    console::register_console_forms(forms);
    QVERIFY(forms.contains("install"));
  }

  void exit_closes_without_installing() {
    setup s;
    install_form f(nullptr, s.tc.ctx, testing::shared_template());
    QVERIFY(shell::testing::show_and_wait(&f));
    // The boxes are filled in first, to show that leaving them writes nothing to the drive: not
    // even the program folder may exist after the exit button.
    fill(f);
    QTest::mouseClick(f.exit_button, Qt::LeftButton);
    QTRY_VERIFY(!f.isVisible());
    QVERIFY(s.tc.mb.texts().empty());
    QVERIFY(!fs::exists(s.dir.path() / "balnex"));
  }
};

}  // namespace balnex::maintenance

// The windows need the application object that this macro creates before it runs the tests.
QTEST_MAIN(balnex::maintenance::install_form_qtest)
#include "install_form_qtest.moc"
