// The prescription form as the staff type into it: a whole prescription
// from the keyboard, Undo of the same, and the states of the form.
#include <QTableView>
#include <QTest>

#include "forg_window_support.h"
#include "masterdata/catalogue/lookup_form.h"
#include "routines/taj.h"

using namespace balnex;
using namespace balnex::prescriptions;
using namespace balnex::prescriptions::testing;

// Drives the prescription form with real keys and button presses over a fixture that serial_41
// fills with three services and one prescription. One test reads the form while it only browses
// and steps back a record. The other types in serial 42 box by box, adds a line through the
// lookup, saves, and reads the three tables back. Keys go to whatever box has the focus, so the
// order of steps matters: one step left out sends the later input to the wrong boxes. Each test
// has its own fixture and form, and nothing passes between them.
class forg_form_test : public QObject {
  Q_OBJECT

 private slots:
  void opens_on_the_last_prescription_browsing() {
    forg_fixture fx;
    serial_41(fx);
    // Added after 41, so the form opening on 41 shows that the last prescription is not simply the
    // one added last.
    fx.add_prescription({.sorszam = 7, .datum = day(2024, 10, 1), .forghely = "3000", .jog = 3});
    open_forg f(fx);
    QCOMPARE(f->windowTitle(), QStringLiteral("Vények rögzítése"));
    // Serials are shown right-aligned in six characters, hence four blanks before 41.
    QCOMPARE(text_of(f->sorszam), std::string("    41"));
    QCOMPARE(f->forghely->currentText(), QStringLiteral("Strand"));
    QCOMPARE(f->jog->currentText(), QStringLiteral("Normatív"));
    QCOMPARE(text_of(f->pecset), std::string("     /  "));  // a five-digit stamp
    QCOMPARE(f->lines->rows().row_count(), 1);
    QCOMPARE(text_of(f->cikknev), std::string("Gyógymasszázs"));
    for (QWidget* box : std::initializer_list<QWidget*>{f->datum, f->orvos, f->jog, f->taj, f->bno,
                                                        f->jnodatv, f->felvitel, f->fmenny})
      QVERIFY(!box->isEnabled());
    // The grid stays usable while browsing, but the button for entering treatments waits for an
    // edit.
    QVERIFY(f->lines->isEnabled());
    QVERIFY(!f->lines->treatments()->isEnabled());
    QVERIFY(!save_screenshot(f.form.get(), QStringLiteral("forg_browse")).isEmpty());

    // The grid and the boxes under it follow the prescription shown.
    f.press(button::prev);
    QCOMPARE(text_of(f->sorszam), std::string("     7"));
    // Serial 7 has no lines, so the name box must empty too and not keep the massage of serial 41.
    QCOMPARE(f->lines->rows().row_count(), 0);
    QCOMPARE(text_of(f->cikknev), std::string());
    QCOMPARE(f->jog->currentText(), QStringLiteral("Közgyógy"));
  }

  void a_whole_prescription_from_the_keyboard() {
    forg_fixture fx;
    serial_41(fx);
    open_forg f(fx);
    f.press(button::new_record);
    QCOMPARE(f->gomb->state(), edit_state::append);
    QCOMPARE(text_of(f->sorszam), std::string("    42"));
    // The proposed date, place and title are those of serial 41, the prescription shown before.
    QCOMPARE(text_of(f->datum), std::string("2024.10.20"));
    QCOMPARE(f->forghely->currentText(), QStringLiteral("Strand"));
    QCOMPARE(f->jog->currentText(), QStringLiteral("Normatív"));
    QCOMPARE(focused(), f->datum);

    const std::string id = identifier("010198765432107");
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->forghely);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->orvos);
    // The box with the focus is light cyan, the others white.
    const QImage focus_look = f->orvos->grab().toImage();
    // Sampled six pixels in from the right edge at half height, where the still empty box shows
    // only its background.
    QCOMPARE(focus_look.pixelColor(focus_look.width() - 6, focus_look.height() / 2),
             QColor(128, 255, 255));
    const QImage other_look = f->taj->grab().toImage();
    QCOMPARE(other_look.pixelColor(other_look.width() - 6, other_look.height() / 2),
             QColor(255, 255, 255));
    type_and_tab(QString::fromStdString(id));
    QCOMPARE(focused(), f->pecset);
    // The stamp follows from the identifier: digits four to eight of 010198765432107 are 19876,
    // and the suffix starts as 00.
    QCOMPARE(text_of(f->pecset), std::string("19876/00"));
    // Two Backspaces take off just the suffix 00; the single 7 is padded to 07 when the box is
    // left.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    type_and_tab(QStringLiteral("7"));  // a one-digit suffix
    QCOMPARE(text_of(f->pecset), std::string("19876/07"));
    QCOMPARE(focused(), f->folytat);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->jog);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->antsz);  // the public-care number only for title 3
    type_and_tab(QStringLiteral("AB1234567"));
    QCOMPARE(focused(), f->orszag);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->taj);  // the form type only for a foreign country
    type_and_tab(QStringLiteral("123456788"));
    QCOMPARE(focused(), f->szuldat);
    type_and_tab(QStringLiteral("19500101"));
    QCOMPARE(focused(), f->fdat);
    QCOMPARE(text_of(f->fdat), std::string("2024.  .  "));  // the record date's year typed ahead
    // Month and day alone complete the date: 1015 is stored as 20241015, and 1018 below as
    // 20241018.
    type_and_tab(QStringLiteral("1015"));
    QCOMPARE(focused(), f->bdat);
    type_and_tab(QStringLiteral("1018"));
    QCOMPARE(focused(), f->korr);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->bno);
    type(QStringLiteral("m1 6.90"));  // blank and dot ignored, capitals
    key(Qt::Key_Tab);                 // ignored in this box
    QCOMPARE(focused(), f->bno);
    key(Qt::Key_Return);
    // Comparing the texts, not just their number, prints the refusal if the code is not accepted.
    QCOMPARE(f.t.mb.texts(), std::vector<std::string>{});
    QCOMPARE(text_of(f->bno), std::string("M1690"));
    QCOMPARE(focused(), f->naplo);
    type_and_tab(QStringLiteral("ab12345678"));
    QCOMPARE(focused(), f->szpecs);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->szjdat_box);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->hely);
    type_and_tab(QStringLiteral("i"));
    QCOMPARE(focused(), f->jnodatv);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->datum);  // the deadline exemption is the last box
    QVERIFY(f.t.mb.messages().empty());

    // A line through the lookup: a name typed short, the list answered.
    key(Qt::Key_F, Qt::AltModifier);  // "Felvitel" by its letter
    QTRY_COMPARE(focused(), f->cikknev);
    // The new line is in the grid before any service has been chosen for it.
    QCOMPARE(f->lines->rows().row_count(), 1);
    // Set up before the Tab that opens the lookup: the modal window holds up that key until it is
    // closed, so an answer arranged afterwards would come too late.
    on_next_window([](QWidget* w) {
      auto* lookup = qobject_cast<masterdata::lookup_form*>(w);
      QVERIFY(lookup != nullptr);
      QTest::keyClick(lookup->list->view(), Qt::Key_Return);
    });
    type_and_tab(QStringLiteral("kád"));
    QCOMPARE(text_of(f->cikknev), std::string("Kádfürdő"));
    QCOMPARE(text_of(f->cikk), std::string("110111110"));
    QCOMPARE(focused(), f->fmenny);
    type_and_tab(QStringLiteral("10"));
    QCOMPARE(focused(), f->menny);
    QCOMPARE(f->menny->value(), std::optional<Decimal>(10));  // proposed
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->felvitel);
    QVERIFY(f->lines->treatments()->isEnabled());
    // With both counts entered the line is finished and its count boxes close again.
    QVERIFY(!f->fmenny->isEnabled());
    QVERIFY(!save_screenshot(f.form.get(), QStringLiteral("forg_append_line")).isEmpty());
    QVERIFY(f.t.mb.messages().empty());

    f.press(button::save);
    QCOMPARE(f->gomb->state(), edit_state::browse);
    QVERIFY(f.t.mb.messages().empty());
    QVERIFY(!fx.db().transactions().in_transaction());
    f.form.reset();  // closes its tables

    // Each record is one string, its fields joined by bars in the order asked for. Serial 41 keeps
    // its blanks, so Save has written only serial 42, with the letters typed small stored as
    // capitals and the untouched yes/no fields as F.
    QCOMPARE(fx.fields("forg", {"sorszam", "datum", "orvos", "pecset", "jog", "kgyszam", "antsz",
                                "taj", "szuldat", "fdat", "bdat", "bno", "naplo", "forghely",
                                "orszag", "nyomtip", "korr", "szpecs", "szjdat", "hely",
                                "folytat", "jnodatv", "sertek"}),
             (std::vector<std::string>{
                 "41|20241020|" + identifier("010123456789012") + "||1|||123456788||20241001|20241003|M1690||3001|||||||||",
                 "42|20241020|" + id +
                     "|1987607|1||AB1234567|123456788|19500101|20241015|20241018|M1690|"
                     "AB12345678|3001||||||I|F|F|0.00"}));
    // The line of 41 has only what the fixture gave it; the line typed in also carries its unit,
    // prices and rates.
    QCOMPARE(fx.fields("forgtet", {"sorszam", "cikk", "cikknev", "kisz", "far", "tbar", "tbft",
                                   "etbft", "afa", "tbsz", "fttt", "fmenny", "menny", "tmenny"}),
             (std::vector<std::string>{
                 "41|120120200|Gyógymasszázs|||||||||5|5|",
                 "42|110111110|Kádfürdő|kezelés|2000.00|1800.00|1000.00|1000.00|27|50|110111110|"
                 "10|10|"}));
    // One occasion record stands for each treatment counted, numbered from 1 within its line: five
    // for serial 41, ten for 42. The bar at the end is followed by the treatment date, still
    // empty.
    std::vector<std::string> occasions;
    for (int k = 1; k <= 5; ++k) occasions.push_back("41|120120200|" + std::to_string(k) + "|");
    for (int k = 1; k <= 10; ++k) occasions.push_back("42|110111110|" + std::to_string(k) + "|");
    QCOMPARE(fx.fields("forgdat", {"sorszam", "cikk", "ksor", "kdat"}), occasions);
  }
};

QTEST_MAIN(forg_form_test)
#include "forg_form_qtest.moc"
