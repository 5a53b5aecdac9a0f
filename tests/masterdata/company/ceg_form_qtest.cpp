// The company form: the confirmations of the settlement state, the
// classification box, OK and exit, the settings date, the e-report group
// and the hidden deletion of old prescriptions.
#include <QGroupBox>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "company_window_support.h"
#include "masterdata/company/ceg_form.h"
#include "platform/secret_store.h"

using namespace balnex;
using namespace balnex::masterdata;
using namespace balnex::masterdata::testing;

// Types into the company form, leaves its boxes and clicks its buttons, then compares the tables
// with what should have been stored. Leaving a box puts its value in the form's working copy, OK
// writes that copy to ceg, and exit drops it; the settings date is the exception and is stored as
// soon as its change is confirmed. Answers for the message box are queued before the action that
// asks, and the messages pile up until clear_records. The key file, the environment flags and the
// stored password are set before the form opens where the opening depends on them.
class ceg_form_test : public QObject {
  Q_OBJECT

  static company_data stored_company(window_rig& r) {
    company_data d;
    r.f.with_table("ceg", [&](store::cursor& c) {
      c.go_top();
      d = read_company(c);
    });
    return d;
  }
  static Date stored_tb400dat(window_rig& r) {
    Date d;
    // An empty table gives an empty date instead of reading a field with no record under the
    // cursor.
    r.f.with_table((r.f.program / "balnex").string(),
                   [&](store::cursor& c) { d = c.go_top() ? *c.date("tb400dat") : Date{}; });
    return d;
  }

  // Puts the value in the table without going through the form, so a test can plant a password
  // sealed under a key it then removes or exposes.
  static void store_ejelpass(window_rig& r, const std::string& value) {
    r.f.with_table("ceg", [&](store::cursor& c) {
      c.go_top();
      c.replace_text("ejelpass", value);
    });
  }

 private slots:
  void opens_with_the_company_and_takes_a_screenshot() {
    window_rig r;
    ceg_form form(nullptr, r.ctx);
    QVERIFY(show_and_wait(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Cég adatai"));
    QCOMPARE(form.boxes().gyfnev->text(), QStringLiteral("Gyógyfürdő Kft."));
    QCOMPARE(form.boxes().tbkod->text(), QStringLiteral("123456"));
    QVERIFY(form.boxes().gyfnev->isReadOnly());
    QVERIFY(!form.pruning_panel()->isVisible());
    QVERIFY(!save_screenshot(&form, "ceg").isEmpty());
  }

  void settlement_state_changes_are_confirmed_and_no_puts_back_the_opening_value() {
    window_rig r;
    ceg_form form(nullptr, r.ctx);
    QVERIFY(show_and_wait(&form));
    auto& b = form.boxes();
    // Unchanged date: no question.
    QVERIFY(b.tbzar->leave());
    // The value equals the one the form opened with, so leaving the box asks nothing.
    QVERIFY(r.mb.messages().empty());
    // Changed, No: back to the opening date.
    r.mb.add_answer(mb_answer::no);
    b.tbzar->set_value(ymd(2024, 10, 15));
    QVERIFY(b.tbzar->leave());
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Valóban módosítja ezt a dátumot?"}));
    QCOMPARE(r.mb.messages()[0].title, std::string("FIGYELEM!"));
    // Button 2 of yes and no is No, so a hasty Enter does not confirm the change.
    QCOMPARE(r.mb.messages()[0].default_button, 2);
    // No must reset both the working copy and the box; otherwise the screen would show a date that
    // OK does not store.
    QCOMPARE(form.working_copy().tbzar, ymd(2024, 9, 30));
    QCOMPARE(b.tbzar->value(), std::optional<Date>(ymd(2024, 9, 30)));
    // The serial asks every time, even unchanged; Yes keeps what was typed.
    r.mb.clear_records();
    r.mb.add_answer(mb_answer::no);
    // The number is still the opening 17 here, yet the question comes.
    QVERIFY(b.tbsorsz->leave());
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Valóban módosítja ezt a számot?"}));
    r.mb.add_answer(mb_answer::yes);
    b.tbsorsz->set_value(Decimal(20));
    QVERIFY(b.tbsorsz->leave());
    QCOMPARE(form.working_copy().tbsorsz, Decimal(20));
    // No after a change puts back the number the form opened with.
    r.mb.add_answer(mb_answer::no);
    b.tbsorsz->set_value(Decimal(30));
    QVERIFY(b.tbsorsz->leave());
    // The result is 17, not the 20 confirmed just before: No goes back to the opening value, not
    // to the last accepted one.
    QCOMPARE(form.working_copy().tbsorsz, Decimal(17));
  }

  void classification_takes_only_blank_o_k_h() {
    window_rig r;
    ceg_form form(nullptr, r.ctx);
    QVERIFY(show_and_wait(&form));
    form.besor_box()->show_text("X");
    // A refused letter keeps the user in the box and never reaches the working copy, which stays
    // empty.
    QVERIFY(!form.besor_box()->leave());
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Csak üres, O, K, H"}));
    QCOMPARE(form.working_copy().besor, std::string());
    form.besor_box()->setFocus();
    // Selecting the X lets the typed letter replace it. The small k is stored as K, so the box
    // raises the case before the rule, which knows capitals only, sees it.
    form.besor_box()->selectAll();
    QTest::keyClicks(form.besor_box(), "k");
    QVERIFY(form.besor_box()->leave());
    QCOMPARE(form.working_copy().besor, std::string("K"));
  }

  void ok_writes_back_seals_the_password_and_keeps_the_class_services() {
    window_rig r;
    // The class is the seventh character of the code: 1 for the first service, 2 for the other
    // two. Class K has digit 2, so OK should delete the first, keep the second and bring back the
    // third, which starts out deleted.
    r.f.add_services({{"111111110", false}, {"222222220", false}, {"333333220", true}});
    ceg_form form(nullptr, r.ctx);
    QVERIFY(show_and_wait(&form));
    form.boxes().tulnev->show_text("Kovács Ödön");
    QVERIFY(form.boxes().tulnev->leave());
    form.besor_box()->show_text("K");
    QVERIFY(form.besor_box()->leave());
    // The blanks on both sides must be gone from the stored name.
    form.ejelnev_box()->show_text("  123456USER ");
    QVERIFY(form.ejelnev_box()->leave());
    form.ejelpass_box()->show_text("titok");
    QVERIFY(form.ejelpass_box()->leave());
    QTest::mouseClick(form.ok_button(), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));

    const company_data d = stored_company(r);
    QCOMPARE(d.tulnev, std::string("Kovács Ödön"));
    QCOMPARE(d.ejelnev, std::string("123456USER"));
    QCOMPARE(d.besor, std::string("K"));
    QVERIFY(platform::secret_store::is_sealed(d.ejelpass_stored));
    // Opening the value with the key file of the program folder proves that the form sealed it
    // under that key.
    const platform::secret_store secrets(r.f.program / "balnex.key");
    QCOMPARE(secrets.open(d.ejelpass_stored), std::optional<std::string>("titok"));
    // Nothing on disk holds the typed password in the clear.
    for (const auto& entry : std::filesystem::directory_iterator(r.f.folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      // The whole file is searched as raw bytes, so the check does not depend on which records or
      // fields a cursor would show.
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      QVERIFY2(bytes.find("titok") == std::string::npos, entry.path().c_str());
    }
    std::vector<std::string> services;
    r.f.with_table("cikkek", [&](store::cursor& c) {
      for (bool on = c.go_top(); on; on = c.skip()) services.push_back(c.text("cikk"));
    });
    // The deleted 333333220 is visible again and 111111110 is not, as the seventh characters
    // demand.
    QCOMPARE(services, (std::vector<std::string>{"222222220", "333333220"}));
  }

  void exit_writes_nothing_back() {
    window_rig r;
    r.f.add_services({{"111111110", false}});
    // Taken as raw records, deleted ones included, so any byte written by the form would show up
    // in the later comparison.
    const auto before = r.f.raw_rows("ceg");
    ceg_form form(nullptr, r.ctx);
    QVERIFY(show_and_wait(&form));
    form.boxes().tulnev->show_text("Más");
    QVERIFY(form.boxes().tulnev->leave());
    form.besor_box()->show_text("H");
    QVERIFY(form.besor_box()->leave());
    QTest::mouseClick(form.exit_button(), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    // Leaving the boxes changed the working copy only, so the record is still the same byte for
    // byte.
    QCOMPARE(r.f.raw_rows("ceg"), before);
    int services = 0;
    r.f.with_table("cikkek", [&](store::cursor& c) { services = int(c.count()); });
    // The service has 1 as its seventh character and H stands for 3, so OK would have dropped it;
    // exit must not apply the class.
    QCOMPARE(services, 1);
  }

  void settings_date_is_written_at_once_and_no_restores_it() {
    window_rig r;
    ceg_form form(nullptr, r.ctx);
    QVERIFY(show_and_wait(&form));
    r.mb.add_answer(mb_answer::no);
    form.tb400dat_box()->set_value(ymd(2025, 1, 1));
    QVERIFY(form.tb400dat_box()->leave());
    // After No the table still has the date it had before the box was changed.
    QCOMPARE(stored_tb400dat(r), ymd(2024, 6, 16));
    // Yes on a date in the future: stored, and pecset6 is off.
    r.env.pecset6 = true;
    r.mb.add_answer(mb_answer::yes);
    form.tb400dat_box()->set_value(ymd(2025, 1, 1));
    QVERIFY(form.tb400dat_box()->leave());
    QCOMPARE(stored_tb400dat(r), ymd(2025, 1, 1));
    // The flag was set to true before the box was left, so false here is the work of the confirmed
    // date.
    QVERIFY(!r.env.pecset6);
    // Bound directly: the exit button keeps it.
    QTest::mouseClick(form.exit_button(), Qt::LeftButton);
    QCOMPARE(stored_tb400dat(r), ymd(2025, 1, 1));
  }

  void e_report_group_follows_the_client() {
    {
      // The block destroys the first form and its rig before the second client is set up.
      window_rig r;
      r.env.evan = false;
      ceg_form form(nullptr, r.ctx);
      QVERIFY(show_and_wait(&form));
      // With evan off the group can be seen but its name and password boxes cannot be used;
      // without the ejelent folder, tested below, the whole group is hidden.
      QVERIFY(form.ejelent_group()->isVisible());
      QVERIFY(!form.ejelnev_box()->isEnabled());
      QVERIFY(!form.ejelpass_box()->isEnabled());
    }
    window_rig r;
    r.env.ejelent_folder = false;
    ceg_form form(nullptr, r.ctx);
    QVERIFY(show_and_wait(&form));
    QVERIFY(!form.ejelent_group()->isVisible());
  }

  // A password sealed under a key that is no longer there (the key file
  // lost, or another one in its place) is told on opening and asked for
  // again; the stored value stays until a new one is typed.
  void a_password_that_no_longer_opens_is_told_and_asked_for_again() {
    // The two cases differ only in whether another key file takes the place of the first, and in
    // the reason the user is given.
    struct row {
      const char* name;
      bool other_key;  // the key file replaced instead of lost
      const char* why;
    };
    for (const row& c :
         {row{"lost", false, "nem nyitható meg, mert elveszett a kulcsfájl:"},
          row{"replaced", true,
              "nem nyitható meg ezzel a kulcsfájllal (a kulcsfájlt kicserélték, vagy a tárolt "
              "jelszó sérült):"}}) {
      window_rig r;
      const std::filesystem::path key = r.f.program / "balnex.key";
      // Sealing needs a key, so this also creates the file that is removed below.
      const std::string sealed = platform::secret_store(key).seal("titok");
      store_ejelpass(r, sealed);
      std::filesystem::remove(key);
      if (c.other_key) {
        // Constructing the store is enough to make a new key file. The form therefore has to
        // notice a missing key before it builds a store, or the loss would look like a wrong key.
        const platform::secret_store other(key);
      }

      {
        // The block ends this form before a second one is opened on the same tables.
        ceg_form form(nullptr, r.ctx);
        QVERIFY(show_and_wait(&form));
        QCOMPARE(r.mb.texts(),
                 (std::vector<std::string>{std::string("Az e-jelentés tárolt jelszava ") + c.why +
                                           "\n" + key.string() + "\nAdja meg újra a jelszót!"}));
        QCOMPARE(r.mb.messages()[0].icon, mb_icon::exclamation);
        QCOMPARE(r.mb.messages()[0].title, std::string("FIGYELEM!"));
        QCOMPARE(std::filesystem::exists(key), c.other_key);  // no key made on the quiet
        // The focus is put where the new password has to be typed.
        QCOMPARE(form.focusWidget(), static_cast<QWidget*>(form.ejelpass_box()));
        // Nothing typed: what is stored stays (the lost key brought back opens it).
        QTest::mouseClick(form.ok_button(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // An empty password box means no change, so OK is accepted and the old sealed text is
        // stored unaltered.
        QCOMPARE(stored_company(r).ejelpass_stored, sealed);
      }
      r.mb.clear_records();
      ceg_form form(nullptr, r.ctx);
      QVERIFY(show_and_wait(&form));
      QCOMPARE(r.mb.messages().size(), std::size_t(1));  // still told
      form.ejelpass_box()->show_text("uj-titok");
      QVERIFY(form.ejelpass_box()->leave());
      // Now there is a typed password to seal. In the lost case this is the moment a new key file
      // is made; in the other case the replacement key is used.
      QTest::mouseClick(form.ok_button(), Qt::LeftButton);
      QCOMPARE(form.result(), int(QDialog::Accepted));
      const platform::secret_store now(key);
      // The new password opens under the key file now in place, which ends the need to ask.
      QCOMPARE(now.open(stored_company(r).ejelpass_stored), std::optional<std::string>("uj-titok"));
    }
  }

  // A key file others may read is refused in the form, with the message
  // box, both on opening and when a typed password would be sealed.
  void a_key_file_open_to_others_is_refused_with_a_hungarian_message() {
    window_rig r;
    const std::filesystem::path key = r.f.program / "balnex.key";
    store_ejelpass(r, platform::secret_store(key).seal("titok"));
    namespace fs = std::filesystem;
    // Read and write for the owner give 6 and read for others gives 4, hence the 0604 quoted in
    // the message.
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const auto before = r.f.raw_rows("ceg");
    const std::string refusal =
        "A kulcsfájlt mások is olvashatják vagy írhatják, ezért a program nem használja:\n" +
        key.string() +
        " (jogosultság: 0604)\nÁllítsa be, hogy csak a tulajdonosa érhesse el: " + "chmod 600 " +
        key.string();

    ceg_form form(nullptr, r.ctx);
    QVERIFY(show_and_wait(&form));
    // The refusal comes on opening, because the stored password is examined then.
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{refusal}));
    QCOMPARE(r.mb.messages()[0].icon, mb_icon::stop);
    form.ejelpass_box()->show_text("uj-titok");
    QVERIFY(form.ejelpass_box()->leave());
    QTest::mouseClick(form.ok_button(), Qt::LeftButton);
    // The first message is still in the list; the second comes from OK, which had to seal the
    // typed password and could not use the key.
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{refusal, refusal}));
    QVERIFY(form.isVisible());  // the form stays open, nothing written
    // Sealing fails before the record is touched, so no part of the working copy is stored.
    QCOMPARE(r.f.raw_rows("ceg"), before);
  }

  void letter_t_shows_the_deletion_which_asks_and_keeps_the_year_on() {
    window_rig r;
    // The dates lie on both sides of the turn of the year: the last day of 2023, the first day of
    // 2024 and one later day.
    r.f.add_prescriptions({{1, ymd(2023, 12, 31)}, {2, ymd(2024, 1, 1)}, {3, ymd(2024, 2, 1)}});
    ceg_form form(nullptr, r.ctx);
    QVERIFY(show_and_wait(&form));
    form.boxes().tbzar->setFocus();
    // The panel is hidden until a capital T reaches the date box.
    QTest::keyClick(form.boxes().tbzar, 'T', Qt::ShiftModifier);
    QVERIFY(form.pruning_panel()->isVisible());
    QCOMPARE(form.pruning_year_box()->shown_text(), std::string("2024"));
    QCOMPARE(form.pruning_progress()->text(), QStringLiteral("-------"));
    QVERIFY(!save_screenshot(&form, "ceg_forg_torles").isEmpty());
    // No: the form stays, for another year, and nothing changes.
    r.mb.add_answer(mb_answer::no);
    QTest::mouseClick(form.pruning_button(), Qt::LeftButton);
    QVERIFY(form.isVisible());
    // The button must work again after No, since the same click is repeated below.
    QVERIFY(form.pruning_button()->isEnabled());
    QCOMPARE(r.mb.messages().size(), std::size_t(1));
    QCOMPARE(r.mb.messages()[0].buttons, mb_buttons::yes_no);
    // All three prescriptions are still there after No.
    QCOMPARE(r.f.keys("forg").size(), std::size_t(3));
    // Yes: done, told, and the form closes without writing its copy back.
    r.mb.add_answer(mb_answer::yes);
    QTest::mouseClick(form.pruning_button(), Qt::LeftButton);
    // Rejected is also the result of the exit button: the form closes without storing its working
    // copy.
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(form.pruning_progress()->text(), QStringLiteral("Indexek: 3 / 3"));
    // Two of the three prescriptions remain, and the serials left in the table are 1 and 2.
    QCOMPARE(r.f.keys("forg"), (std::vector<std::string>{serial(1), serial(2)}));
    // The list was not cleared in between: the question answered No, the question answered Yes and
    // the closing notice make three, so the notice has index 2.
    QCOMPARE(r.mb.messages().size(), std::size_t(3));
    QCOMPARE(r.mb.messages()[2].icon, mb_icon::information);
  }
};

QTEST_MAIN(ceg_form_test)
#include "ceg_form_qtest.moc"
