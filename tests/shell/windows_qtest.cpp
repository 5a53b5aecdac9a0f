// The small windows: the progress window, the flash message, the About
// box and the placeholder of a form not written yet.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "shell/flash_window.h"
#include "shell/form_registry.h"
#include "store/file/vfs.h"
#include "shell/nevjegy_form.h"
#include "shell/qt_message_box.h"
#include "shell/shell_forms.h"
#include "shell/waitform.h"
#include "shell_test_support.h"

using namespace balnex;
using namespace balnex::shell;
using namespace balnex::shell::testing;

// Opens the small windows for real and checks what the user sees and how each one ends. A modal
// window blocks the call that opens it, so whatever has to happen meanwhile is handed to
// on_next_modal or to a timer beforehand.
class windows_test : public QObject {
  Q_OBJECT

 private slots:
  void waitform_stays_until_released() {
    // A QPointer turns null when its object is destroyed, so after the scope it tells that the
    // window is gone without touching it.
    QPointer<waitform> seen;
    {
      waitform w("Másolás", "/tmp/tbfelad/FEJ01.TXT");
      seen = &w;
      QVERIFY(w.isVisible());
      QCOMPARE(w.windowTitle(), QStringLiteral("Másolás"));
      QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
      QTest::qWait(300);  // nothing closes it meanwhile
      QVERIFY(w.isVisible());
      w.set_line("/tmp/tbfelad/FRG01.TXT");
      QCOMPARE(w.line(), QStringLiteral("/tmp/tbfelad/FRG01.TXT"));
    }
    QVERIFY(seen.isNull());
  }

  void kiir_shows_each_text_for_half_a_second() {
    // Samples the flash window on the screen while three run in a row.
    QStringList seen;
    // kiir returns only when its window is done, so the texts can be watched only from a timer
    // that fires in the meantime.
    QTimer sampler;
    sampler.setInterval(50);
    connect(&sampler, &QTimer::timeout, [&seen] {
      if (auto* w = qobject_cast<flash_window*>(QApplication::activeModalWidget())) {
        // A text shown for 500 ms is sampled about ten times at 50 ms. Only a change from the last
        // one is noted, which leaves one entry for each window.
        if (seen.isEmpty() || seen.back() != w->text()) seen << w->text();
      }
    });
    sampler.start();
    QElapsedTimer clock;
    clock.start();
    kiir(nullptr, "FTP megnyitása...");
    const qint64 first = clock.elapsed();
    kiir(nullptr, "Verzió keresése...");
    kiir(nullptr, "Frissítés...");
    const qint64 all = clock.elapsed();
    // The lower limit allows the timer 50 ms of slack; the upper one is wide, for slow machines.
    QVERIFY2(first >= 450 && first < 1500, qPrintable(QString::number(first)));
    // The three windows follow one another and do not overlap: 3 x 500 = 1500 ms, less the same
    // slack of 50.
    QVERIFY2(all >= 1450, qPrintable(QString::number(all)));
    QCOMPARE(seen,
             (QStringList{QStringLiteral("FTP megnyitása..."), QStringLiteral("Verzió keresése..."),
                          QStringLiteral("Frissítés...")}));
  }

  void kiir_cannot_be_closed_early() {
    QElapsedTimer clock;
    clock.start();
    // Both ways out are tried soon after the window appears, Escape and close(). A window that
    // obeyed either would make kiir return too early for the time check below.
    on_next_modal([](QWidget* w) {
      save_screenshot(w, QStringLiteral("kiir"));
      QTest::keyClick(w, Qt::Key_Escape);
      w->close();
    });
    kiir(nullptr, "Frissítés...");
    QVERIFY(clock.elapsed() >= 450);
  }

  void notice_closes_by_itself() {
    qt_message_box mb;
    QElapsedTimer clock;
    clock.start();
    // With 1 as its second argument the notice has to stay for about a second. Nobody clicks here,
    // so one that waited for the user would never return.
    mb.notice("Kérem várjon...", 1);
    QVERIFY(clock.elapsed() >= 950);
  }

  void about_box() {
    environment env;
    maker_info maker{"Példa Szoftver Kft.", "1111 Budapest, Minta utca 1.", "+36 1 555 0100",
                     "+36 1 555 0101",      "info@pelda.example",           "+36 1 555 0199"};
    nevjegy_form about(nullptr, env, maker);
    QVERIFY(show_and_wait(&about));
    QCOMPARE(about.windowTitle(), QStringLiteral("Névjegy"));
    QVERIFY(!(about.windowFlags() & Qt::WindowCloseButtonHint));
    QStringList texts;
    for (QLabel* l : about.findChildren<QLabel*>()) texts << l->text();
    // The list is searched for whole entries, so each expected text must be the complete text of a
    // label, not just a part of it.
    for (const char* expected : {"Aquivel", "OEPver: QZ 2.00", "Gyógyfürdő elszámolási rendszer",
                                 "Példa Szoftver Kft.", "info@pelda.example", "+36 1 555 0199"})
      QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
    auto* version = about.findChild<QLineEdit*>();
    QCOMPARE(version->text(), QStringLiteral("v3.11   2024.10.25"));
    QVERIFY(!version->isEnabled());
    QVERIFY(!save_screenshot(&about, QStringLiteral("nevjegy")).isEmpty());
    // The click goes through the native window, which exists because show_and_wait has already
    // shown the box.
    click_in_window(about.ok_button());
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));

    // This box is not shown at all: its labels exist once the constructor has run and can be read
    // at once.
    nevjegy_form plain(nullptr, env, maker_info{});
    QStringList plain_texts;
    for (QLabel* l : plain.findChildren<QLabel*>()) plain_texts << l->text();
    QVERIFY(!plain_texts.contains(QStringLiteral("Telefon:")));  // empty maker texts are left out
  }

  // The maker's texts come from the installation's nevjegy.ini (code page
  // 1250, CR LF) each time the box opens; without them the box still says
  // who made the program and that the contacts are not set.
  void about_box_shows_the_makers_texts_of_the_installation() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    test_context t;
    t.env.fokonyvtar = folder.path().toStdString();
    form_registry forms;
    register_shell_forms(forms);
    const auto about_texts = [&] {
      QStringList texts;
      // Set up first, because forms.open returns only after the box has closed. The action reads
      // the labels and then presses Escape, so texts is filled by the time it is returned.
      on_next_modal([&texts](QWidget* w) {
        for (QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
        QTest::keyClick(w, Qt::Key_Escape);
      });
      forms.open("nevjegy", nullptr, t.ctx, "Névjegy");
      return texts;
    };

    {
      // The file name is in capitals here and so is the key EMAIL below, while the other keys are
      // in small letters: the case of neither may matter. Binary mode keeps each CR LF as written.
      std::ofstream ini(folder.filePath(QStringLiteral("NEVJEGY.INI")).toStdString(),
                        std::ios::binary);
      // \xE9 and \xF6 are é and ö in code page 1250. A hex escape swallows every hex digit that
      // follows, so the next letter must not be one of a to f; here they are l, t and z.
      ini << "nev=P\xE9lda Szoftver Kft.\r\n"
             "cim=1111 Budapest, Minta utca 1.\r\n"
             "telefon=+36 1 555 0100\r\n"
             "fax=+36 1 555 0101\r\n"
             "EMAIL=info@pelda.example\r\n"
             "tamogatas=+36 1 555 0199 (h\xE9tk\xF6znap 8-16)\r\n";
    }
    const QStringList given = about_texts();
    for (const char* expected :
         {"Példa Szoftver Kft.", "1111 Budapest, Minta utca 1.", "+36 1 555 0100", "+36 1 555 0101",
          "info@pelda.example", "+36 1 555 0199 (hétköznap 8-16)", "Fax:", "Terméktámogatás:"})
      QVERIFY2(given.contains(QString::fromUtf8(expected)), expected);

    // The same registry opens the box again, so a text kept from the first opening would show up
    // in the second list.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("NEVJEGY.INI"))));
    const QStringList missing = about_texts();
    QVERIFY(missing.contains(QStringLiteral("Aquivel fejlesztői csoport")));
    QVERIFY(missing.contains(
        QStringLiteral("A készítő elérhetőségei nincsenek beállítva (nevjegy.ini).")));
    QVERIFY(!missing.contains(QStringLiteral("Telefon:")));
    QVERIFY(!missing.contains(QStringLiteral("Példa Szoftver Kft.")));
  }

  // Another desk keeping the commit lock while a form opens its tables:
  // the user is told, nothing opens, and the error reaches no handler.
  void a_form_whose_tables_are_busy_is_told_and_not_opened() {
    test_context t;
    form_registry forms;
    // The factory throws where a form would fail to open its tables. forms.open has to catch this,
    // show the busy message and return Rejected.
    forms.register_form("forg", [](QWidget*, form_context&) -> std::unique_ptr<QDialog> {
      throw store::store_busy("D123456: the container is busy");
    });
    QCOMPARE(forms.open("forg", nullptr, t.ctx, "Vények rögzítése"), int(QDialog::Rejected));
    QCOMPARE(t.mb.texts(), std::vector<std::string>{form_registry::busy_message().text});
    QCOMPARE(t.mb.messages()[0].icon, mb_icon::exclamation);
  }

  void placeholder_names_the_missing_form() {
    test_context t;
    form_registry forms;
    QVERIFY(!forms.contains("forg"));
    QString text;
    // Nothing is registered under "forg", so the placeholder opens. Its text is copied while the
    // window still exists, and the click on its button is what makes open return Accepted.
    on_next_modal([&text](QWidget* w) {
      text = w->findChild<QLabel*>(QStringLiteral("placeholder_text"))->text();
      click_in_window(w->findChild<QPushButton*>());
    });
    QCOMPARE(forms.open("forg", nullptr, t.ctx, "Vények rögzítése"), int(QDialog::Accepted));
    QCOMPARE(text, QStringLiteral("„Vények rögzítése (forg)” űrlap – még nem készült el."));
  }
};

QTEST_MAIN(windows_test)
#include "windows_qtest.moc"
