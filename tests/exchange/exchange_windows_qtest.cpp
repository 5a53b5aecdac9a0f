// The exchange windows: refused on a code that does not exchange
// prescriptions; the export from the date box to the files on the drive
// and ceg.kidat, with a drive that refuses the write told and the window
// kept; the import from the drive check to the count line and ceg.bedat.
#include <QSignalSpy>
#include <QtTest>

#include "exchange/exchange_medium.h"
#include "exchange/export_rules.h"
#include "exchange/window/exchange_forms.h"
#include "exchange/window/fogad_form.h"
#include "exchange/window/kiment_form.h"
#include "exchange_site.h"
#include "platform/drive_table.h"
#include "shell/shell_test_support.h"
#include "support/temp_folder.h"

using namespace balnex;
using namespace balnex::exchange;
using balnex::exchange::testing::exchange_site;
using balnex::exchange::testing::serial;

namespace {

const Date day = *Date::from_ymd(2024, 5, 10);

// An installation of the exchanging code with the test context over it,
// its tables closed so that the windows open them, and a stick on E:.
struct window_site {
  // The order of the members matters: site and stick are initialised from root, and the context is
  // destroyed before the areas and drives it points to.
  balnex::testing::temp_folder root;
  exchange_site site{root / "prog"};
  platform::drive_table drives;
  shell::testing::test_context t;
  std::filesystem::path stick = root.folder("stick");

  window_site() {
    drives.set('E', {platform::drive_kind::removable, stick});
    // The code has to match the folder D204749 that exchange_site creates; another value makes
    // both windows refuse. The site's tables are still open at this point, which lets add_day
    // work; a test calls site.close() before it makes a window.
    t.env.ytbkod = "204749";
    t.env.kurdir = t.env.fokonyvtar = site.program_folder().string();
    t.ctx.areas = &site.areas();
    t.ctx.drives = &drives;
  }
  // Adds one row to each of the three tables, the least that lets the date check give a range. The
  // serial also serves as the orvos text, so a row can be recognised after it has been renumbered.
  void add_day(int sorszam, Date d) {
    site.add_prescription({sorszam, d, std::to_string(sorszam)});
    site.add_item(sorszam, "111111111");
    site.add_occasion(sorszam, "111111111", 1);
  }
};

// Types over whatever the box holds and leaves it with Return, which runs the date check the way a
// user would.
void leave_date(kiment_form& form, const QString& text) {
  form.date_box->setFocus();
  form.date_box->selectAll();
  QTest::keyClicks(form.date_box, text);
  QTest::keyClick(form.date_box, Qt::Key_Return);
}

}  // namespace

class exchange_windows_test : public QObject {
  Q_OBJECT

 private slots:
  void both_are_registered_and_refuse_another_code_without_opening_a_table() {
    window_site w;
    w.site.close();
    // The code is changed before the windows are built, because the refusal already happens in
    // their constructors: two windows, two messages, and no alias open afterwards.
    w.t.env.ytbkod = "123456";
    shell::form_registry forms;
    register_exchange_forms(forms);
    QVERIFY(forms.contains("kiment"));
    QVERIFY(forms.contains("fogad"));
    kiment_form out(nullptr, w.t.ctx);
    fogad_form in(nullptr, w.t.ctx);
    QVERIFY(!out.usable());
    QVERIFY(!in.usable());
    QCOMPARE(w.t.mb.messages().size(), std::size_t(2));
    QCOMPARE(w.t.mb.messages()[0].text, not_exchanging_message().text);
    QVERIFY(w.t.mb.messages()[0].text.find("nem cserél vényeket") != std::string::npos);
    QVERIFY(w.site.areas().aliases().empty());
    QSignalSpy closed(&out, &QDialog::rejected);
    out.show();
    // A refused window rejects itself once it is shown. That may come through the event loop, so
    // the test waits for the signal instead of reading the count at once.
    QTRY_COMPARE(closed.count(), 1);
  }

  void export_checks_the_date_then_writes_the_drive_and_stores_kidat() {
    window_site w;
    w.add_day(100, day);
    // A second day with complete rows shows that the date selects: for 10 May both ends of the
    // range must be 100, not 100 and 101.
    w.add_day(101, *Date::from_ymd(2024, 5, 11));
    w.site.close();
    kiment_form form(nullptr, w.t.ctx);
    QVERIFY(shell::testing::show_and_wait(&form));
    QCOMPARE(w.t.env.drvout, std::string("E:"));
    QVERIFY(!form.ok_button->isEnabled());
    QVERIFY(!form.drives->isEnabled());

    // Three ways to leave the box follow: empty, a date without prescriptions, and a date with
    // complete rows. The first two leave the OK button disabled, and the second also holds the
    // focus in the box.
    form.date_box->setFocus();
    QTest::keyClick(form.date_box, Qt::Key_Return);
    QCOMPARE(w.t.mb.texts().back(), std::string("A mező kitöltése kötelező!"));
    QVERIFY(!form.ok_button->isEnabled());

    leave_date(form, "2024.05.12");
    QCOMPARE(w.t.mb.texts().back(), std::string("Nincs a dátumnak megfelelő vény!"));
    QVERIFY(form.date_box->hasFocus());
    QVERIFY(!form.ok_button->isEnabled());

    leave_date(form, "2024.05.10");
    QCOMPARE(form.tol_box->value(), std::string("100"));
    QCOMPARE(form.ig_box->value(), std::string("100"));
    QVERIFY(form.drives->isEnabled());
    QVERIFY(form.ok_button->isEnabled());
    shell::testing::save_screenshot(&form, "kiment");

    QSignalSpy accepted(&form, &QDialog::accepted);
    form.ok_button->click();
    QCOMPARE(accepted.count(), 1);
    QVERIFY(std::filesystem::exists(w.stick / "FORG.DBF"));
    QVERIFY(std::filesystem::exists(w.stick / "FORGDAT.CDX"));
    // The window has released its tables by the time it is accepted, so ceg must be opened again
    // before kidat can be read.
    QVERIFY(w.site.areas().aliases().empty());
    w.site.reopen();
    QCOMPARE(w.site.company_date("kidat"), day);
  }

  void export_tells_a_drive_that_refuses_and_stays_open_without_storing_kidat() {
    window_site w;
    w.add_day(7, day);
    w.site.close();
    // A plain file takes the place of the stick's folder. The drive table still lists E: and the
    // date check still passes, but nothing can be created below that path, so the failure comes in
    // the write itself.
    std::filesystem::remove_all(w.stick);
    w.root.file("stick", "a file where the stick's folder should be");
    kiment_form form(nullptr, w.t.ctx);
    QVERIFY(shell::testing::show_and_wait(&form));
    leave_date(form, "2024.05.10");
    QVERIFY(form.ok_button->isEnabled());
    form.ok_button->click();
    QVERIFY(form.isVisible());
    const message& m = w.t.mb.messages().back();
    QCOMPARE(m.icon, mb_icon::stop);
    // rfind with position 0 tests for a prefix; the reason that follows the first line has to name
    // the path, hence the search for "stick".
    QVERIFY(m.text.rfind("Sikertelen vénykimentés!\n", 0) == 0);
    QVERIFY(m.text.find("stick") != std::string::npos);
    form.reject();
    w.site.reopen();
    // An empty kidat shows that the date is stored after a successful write and not before it.
    QVERIFY(w.site.company_date("kidat").empty());
  }

  void import_checks_the_drive_and_appends_with_the_count_line_and_bedat() {
    window_site w;
    {
      // The medium is made through the export rules, without a window. The block ends the sender
      // before the import starts, so the two sites share nothing but the stick.
      exchange_site sender(w.root / "sender");
      for (int s : {5, 6}) {
        sender.add_prescription({s, day, std::to_string(s)});
        sender.add_item(s, "111111111");
        sender.add_occasion(s, "111111111", 1);
      }
      export_tables t{sender.table("forg"), sender.table("forgtet"), sender.table("forgdat")};
      // The range can be dereferenced because serials 5 and 6 each have a prescription, an item
      // and an occasion on that day.
      write_medium(store::posix_vfs(), t, *check_export_date(t, day).range, w.stick);
    }
    w.add_day(120, *Date::from_ymd(2024, 4, 1));
    w.site.close();
    fogad_form form(nullptr, w.t.ctx);
    QVERIFY(form.usable());
    QVERIFY(shell::testing::show_and_wait(&form));
    QVERIFY(!form.ok_button->isEnabled());
    QCOMPARE(form.drives->value(), std::string("E:"));
    // Leaving the drive box starts the check of the medium; the signal is emitted directly instead
    // of moving the focus. OK stays disabled until that check succeeds.
    emit form.drives->left();
    QVERIFY(form.ok_button->isEnabled());
    shell::testing::save_screenshot(&form, "fogad");
    QSignalSpy accepted(&form, &QDialog::accepted);
    form.ok_button->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(form.info_line->text(), QStringLiteral("Vény db:     2  ebből már létező:     0"));
    QCOMPARE(w.t.mb.texts().back(), std::string("Sikeres feldolgozás !"));
    QVERIFY(w.site.areas().aliases().empty());
    w.site.reopen();
    // The highest local serial is 120, so incoming 5 and 6 become 121 and 122 and keep their old
    // serials in rcpsor. The local row keeps six blanks there.
    QCOMPARE(w.site.prescriptions(),
             (std::vector<std::string>{serial(120) + "|      |120", serial(121) + "|     5|5",
                                       serial(122) + "|     6|6"}));
    QCOMPARE(w.site.company_date("bedat"), day);
  }

  void import_refuses_tables_another_desk_has_open_and_changes_nothing() {
    window_site w;
    w.site.close();
    store::work_areas other_desk(store::posix_vfs(), w.site.program_folder());
    other_desk.set_current_container(&w.site.db());
    // A second set of work areas on the same container plays the other desk. One open table is
    // enough to refuse the exclusive opening, and the window must then leave no alias open behind
    // it.
    other_desk.open({"forgtet"});
    fogad_form form(nullptr, w.t.ctx);
    QVERIFY(!form.usable());
    QCOMPARE(w.t.mb.messages().back().icon, mb_icon::stop);
    QVERIFY(w.t.mb.texts().back().rfind(
                "A vény táblák nem nyithatók meg kizárólagos használatra:\n", 0) == 0);
    QVERIFY(w.site.areas().aliases().empty());
    QSignalSpy closed(&form, &QDialog::rejected);
    form.show();
    QTRY_COMPARE(closed.count(), 1);
  }

  void import_checks_a_preset_g_drive_at_once() {
    window_site w;
    w.site.close();
    // With E: emptied, G: is the drive that gets preset. No signal is emitted here: showing the
    // window is enough to run the check, and since the stick is empty the window closes with the
    // message.
    w.drives.set('E', {});
    w.drives.set('G', {platform::drive_kind::removable, w.stick});
    fogad_form form(nullptr, w.t.ctx);
    QCOMPARE(w.t.env.drvout, std::string("G:"));
    QSignalSpy closed(&form, &QDialog::rejected);
    form.show();
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(w.t.mb.texts().back(),
             std::string("Hiányzik a G:FORG.DBF állomány, feldolgozás nem végezhető!"));
  }

  void import_closes_when_the_medium_lacks_a_file() {
    window_site w;
    w.site.close();
    fogad_form form(nullptr, w.t.ctx);
    QVERIFY(shell::testing::show_and_wait(&form));
    QSignalSpy closed(&form, &QDialog::rejected);
    // For a preset E: the check waits until the drive box is left, unlike the G: case above. The
    // stick has no files, so the first one looked for is named and the window closes.
    emit form.drives->left();
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(w.t.mb.texts().back(),
             std::string("Hiányzik a E:FORG.DBF állomány, feldolgozás nem végezhető!"));
  }
};

QTEST_MAIN(exchange_windows_test)
#include "exchange_windows_qtest.moc"
