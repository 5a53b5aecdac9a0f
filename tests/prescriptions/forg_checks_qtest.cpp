// The prescription header's boxes: the checks that keep the focus, by Tab
// (Enter where the box ignores Tab) and by the mouse, the warnings that
// let it go, and the boxes one box's value enables, fills or clears.
#include <QTest>

#include "forg_window_support.h"

using namespace balnex;
using namespace balnex::prescriptions;
using namespace balnex::prescriptions::testing;

namespace {

// Types into the box as the user does: focus, what it shows erased, text.
void retype(QWidget* box, const QString& text) {
  box->setFocus(Qt::TabFocusReason);
  erase();
  type(text);
}

// A message as the rule says it: text, icon and title.
struct shown {
  std::string text;
  mb_icon icon = mb_icon::exclamation;
  std::string title;
};

void compare_last(const scripted_message_box& mb, const shown& want) {
  QVERIFY(!mb.messages().empty());
  const message& m = mb.messages().back();
  QCOMPARE(m.text, want.text);
  QCOMPARE(m.icon, want.icon);
  QCOMPARE(m.title, want.title);
  QCOMPARE(m.buttons, mb_buttons::ok);
}

}  // namespace

class forg_checks_test : public QObject {
  Q_OBJECT

 private slots:
  void blocking_checks_keep_the_focus_by_key_and_by_mouse_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    const int excl = int(mb_icon::exclamation);
    QTest::newRow("identifier") << "orvos" << "211234567890123456" << "Hibás orvoskód!" << excl << "";
    QTest::newRow("public care") << "kgyszam" << "12A45" << "Hibás karaktersorozat!"
                                 << int(mb_icon::stop) << "Hiba";
    QTest::newRow("taj") << "taj" << "123456789" << "Hibás TAJ szám!" << excl << "";
    QTest::newRow("bno") << "bno" << "" << "Hibás BNO kód!" << excl << "Hiba";
    QTest::newRow("recommendation") << "szjdat" << "20241002"
                                    << "Nem lehet a Felírás dátumánál későbbi!" << excl << "Hiba";
    QTest::newRow("substitutable") << "hely" << "X" << "A mező tartalma csak I, N lehet!" << excl
                                   << "Hiba";
    QTest::newRow("prescribed 0") << "fmenny" << "0" << "A Felírt kezelésszám nem lehet<=0 !"
                                  << excl << "Hiba";
    QTest::newRow("prescribed 53") << "fmenny" << "53"
                                   << "Nem megfelelő Felírt kezelésszám! (max. 52)" << excl
                                   << "Hiba";
    QTest::newRow("prescribed 21") << "fmenny" << "21"
                                   << "Nem megfelelő Felírt kezelésszám! (max. 20)" << excl
                                   << "Hiba";
    QTest::newRow("settled 0") << "menny" << "0" << "A mennyiség nem lehet<=0 !" << excl << "Hiba";
    QTest::newRow("settled above") << "menny" << "11"
                                   << "Az elszámolandó kezelésszám nem lehet nagyobb,\n mint a "
                                      "felírt kezelésszám!"
                                   << excl << "Hiba";
  }
  void blocking_checks_keep_the_focus_by_key_and_by_mouse() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(QString, title);
    forg_fixture fx;
    serial_41(fx);
    open_forg f(fx);
    f.press(button::modify);
    QCOMPARE(f->gomb->state(), edit_state::modify);
    QWidget* target = nullptr;
    if (box == "orvos") target = f->orvos;
    if (box == "kgyszam") {
      f->jog->setFocus();
      f->jog->setCurrentIndex(2);  // Közgyógy
      key(Qt::Key_Tab);
      QVERIFY(f->kgyszam->isEnabled());
      target = f->kgyszam;
    }
    if (box == "taj") target = f->taj;
    if (box == "bno") target = f->bno;
    if (box == "szjdat") target = f->szjdat_box;
    if (box == "hely") target = f->hely;
    if (box == "fmenny" || box == "menny") {
      click_in_window(f->felvitel);
      // A code is answered at once; mud is for at most 20.
      type_and_tab(QString::fromStdString(typed == "21" ? mud.cikk : bath.cikk));
      QCOMPARE(focused(), f->fmenny);
      if (box == "menny") type_and_tab(QStringLiteral("10"));
      target = box == "fmenny" ? static_cast<QWidget*>(f->fmenny) : f->menny;
    }
    QVERIFY(target != nullptr);
    f.t.mb.clear_records();
    retype(target, typed);
    // The BNO box ignores Tab; Enter leaves it.
    key(box == "bno" ? Qt::Key_Return : Qt::Key_Tab);
    QCOMPARE(focused(), target);
    QCOMPARE(f.t.mb.messages().size(), std::size_t(1));
    compare_last(f.t.mb, {text.toStdString(), mb_icon(icon), title.toStdString()});
    if (box == "bno") {
      key(Qt::Key_Tab);
      QCOMPARE(focused(), target);
    }
    if (box == "taj") {
      QVERIFY(!screenshot_with_message(f.form.get(), QStringLiteral("forg_blocking_taj"),
                                       f.t.mb.messages().back())
                   .isEmpty());
    }

    // A click on another box or on a button does not take the focus away.
    for (QWidget* elsewhere : std::initializer_list<QWidget*>{f->datum, f->torles}) {
      click_in_window(elsewhere);
      QCOMPARE(focused(), target);
    }
    QCOMPARE(f.t.mb.messages().size(), std::size_t(3));
    compare_last(f.t.mb, {text.toStdString(), mb_icon(icon), title.toStdString()});
    // Save checks the box again and stays in the edit.
    click_in_window(f->gomb->gomb(button::save));
    QCOMPARE(f->gomb->state(), edit_state::modify);
    QCOMPARE(focused(), target);
    // Undo is always there.
    f.press(button::undo);
    QCOMPARE(f->gomb->state(), edit_state::browse);
  }

  void warnings_let_the_focus_go() {
    forg_fixture fx(true);
    serial_41(fx);
    open_forg f(fx, {}, [](environment& env) { env.vanbno = true; });
    f.press(button::modify);
    struct step {
      QWidget* box;
      QString typed;
      shown message;
      QWidget* next;
    };
    const std::vector<step> steps = {
        {f->datum, "20240930",
         {"Hibás / üres elszámolási dátum !\nElszámolási időszak kezdete :2024.10.01",
          mb_icon::exclamation, "Hiba"},
         f->forghely},
        {f->pecset, "123", {"Hibás pecsét!"}, f->folytat},
        {f->antsz, "AB12", {"Hibás ÁNTSZ szám!", mb_icon::exclamation, "Hiba"}, f->orszag},
        {f->bdat, "20241110",
         {"30-183 nap közötti vény beváltási dátum csak 18 éves kor alatti csoportos gyógyúszás "
          "ellátás esetén lehet !",
          mb_icon::exclamation, "Figyelmeztetés!!"},
         f->korr},
        {f->bdat, "20250420", {"Hibás beváltás dátum !", mb_icon::exclamation, "Hiba"}, f->korr},
        {f->bdat, "20240930", {"Hibás beváltás dátum !", mb_icon::exclamation, "Hiba"}, f->korr},
        {f->bno, "A0000",
         {"A megadott BNO nem érvényes a BNO törzsben!", mb_icon::exclamation, "Hiba"},
         f->naplo},
    };
    for (const step& s : steps) {
      f.t.mb.clear_records();
      retype(s.box, s.typed);
      key(Qt::Key_Return);
      QCOMPARE(focused(), s.next);
      QVERIFY2(f.t.mb.messages().size() == 1, s.message.text.c_str());
      compare_last(f.t.mb, s.message);
    }
    QVERIFY(f->datumhiba());
    // The record date's mark goes with Undo; a prescription with warnings
    // is saved.
    f.press(button::save);
    QCOMPARE(f->gomb->state(), edit_state::browse);
    QCOMPARE(QString::fromStdString(fx.fields("forg", {"bdat", "bno", "antsz", "pecset"}).at(0)),
             QStringLiteral("20240930|A0000|AB12|123"));
    f.press(button::modify);
    retype(f->datum, QStringLiteral("20240101"));
    key(Qt::Key_Tab);
    QVERIFY(f->datumhiba());
    // While it is set, leaving the Undo button goes back to the record
    // date and clears it.
    QWidget* undo = f->gomb->gomb(button::undo);
    undo->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    QTRY_COMPARE(focused(), static_cast<QWidget*>(f->datum));
    QVERIFY(!f->datumhiba());
    retype(f->datum, QStringLiteral("20240101"));
    key(Qt::Key_Tab);
    QVERIFY(f->datumhiba());
    f.press(button::undo);
    QVERIFY(!f->datumhiba());
  }

  void one_box_sets_another() {
    forg_fixture fx;
    serial_41(fx);
    fx.add_prescription({.sorszam = 42,
                         .datum = day(2024, 10, 21),
                         .orvos = identifier("010123456789012"),
                         .taj = "987654321",
                         .jog = 4});
    open_forg f(fx);
    f.press(button::modify);
    store::cursor& p = fx.areas().area("forg").pointer();

    // Title 3 opens the public-care number; another title empties it.
    f->jog->setFocus();
    f->jog->setCurrentIndex(2);
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->kgyszam);
    type_and_tab(QStringLiteral("1234567890123"));
    QCOMPARE(p.text("kgyszam"), std::string("1234567890123"));
    f->jog->setFocus();
    f->jog->setCurrentIndex(0);
    key(Qt::Key_Tab);
    QVERIFY(!f->kgyszam->isEnabled());
    QCOMPARE(p.text("kgyszam"), std::string());
    QCOMPARE(focused(), f->antsz);

    // A foreign patient's TAJ is not checked, and the form type opens;
    // the domestic country closes and empties it again.
    f->orszag->setFocus();
    f->orszag->setCurrentIndex(1);  // Ausztria
    key(Qt::Key_Tab);
    QVERIFY(f->nyomtip->isEnabled());
    QCOMPARE(focused(), f->nyomtip);
    f->nyomtip->setCurrentIndex(1);
    key(Qt::Key_Tab);
    QCOMPARE(p.text("nyomtip"), std::string("02"));
    retype(f->taj, QStringLiteral("123456789"));
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->szuldat);
    f->orszag->setFocus();
    f->orszag->setCurrentIndex(0);  // Magyarország, 348
    key(Qt::Key_Tab);
    QVERIFY(!f->nyomtip->isEnabled());
    QCOMPARE(p.text("nyomtip"), std::string());
    QCOMPARE(f->nyomtip->currentIndex(), -1);
    retype(f->taj, QStringLiteral("123456789"));
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->taj);  // domestic again: refused
    retype(f->taj, QStringLiteral("123456788"));
    key(Qt::Key_Tab);

    // Del empties the correction type; an empty BNO on a correction
    // becomes "00000".
    f->korr->setFocus();
    f->korr->setCurrentIndex(0);
    key(Qt::Key_Tab);
    QCOMPARE(p.text("korr"), std::string("41"));
    retype(f->bno, QString());
    key(Qt::Key_Return);
    QCOMPARE(text_of(f->bno), std::string("00000"));
    f->korr->setFocus();
    key(Qt::Key_Delete);
    key(Qt::Key_Tab);
    QCOMPARE(p.text("korr"), std::string());

    // The specialist's months: November to February of the next year is
    // three, nine years is 99; the date stays for the next prescription.
    retype(f->fdat, QStringLiteral("20250210"));
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->bdat);
    QCOMPARE(text_of(f->bdat), std::string("2024.  .  "));  // the record date's year
    erase();
    type_and_tab(QStringLiteral("20250212"));
    retype(f->szjdat_box, QStringLiteral("20241130"));
    key(Qt::Key_Tab);
    QCOMPARE(p.text("szjdat"), std::string("03"));
    QCOMPARE(text_of(f->szjho), std::string("3"));
    retype(f->szjdat_box, QStringLiteral("20160210"));
    key(Qt::Key_Tab);
    QCOMPARE(p.text("szjdat"), std::string("99"));
    QCOMPARE(focused(), f->hely);

    // The deadline exemption: "i" ticks, leaving it goes back to the
    // record date; the continuation box keeps Enter and goes up to the
    // stamp.
    f->jnodatv->setFocus();
    type(QStringLiteral("i"));
    QVERIFY(f->jnodatv->isChecked());
    key(Qt::Key_Return);
    QCOMPARE(focused(), f->datum);
    click_in_window(f->jnodatv);
    QVERIFY(!f->jnodatv->isChecked());
    QCOMPARE(focused(), f->datum);
    f->folytat->setFocus();
    key(Qt::Key_Return);
    QCOMPARE(focused(), f->folytat);
    type(QStringLiteral("1"));
    key(Qt::Key_Up);
    QCOMPARE(focused(), f->pecset);
    QVERIFY(p.logical("folytat"));
    f.t.mb.clear_records();
    f.press(button::save);
    // Leaving the stamp box empty warns; a prescription without lines is
    // saved after its warning.
    QCOMPARE(f.t.mb.texts(),
             (std::vector<std::string>{"Hibás pecsét!", "Nincs rögzített kezelés."}));
    QCOMPARE(f->gomb->state(), edit_state::browse);
    QCOMPARE(f->szjdat(), day(2016, 2, 10));
  }

  void the_identifier_box() {
    forg_fixture fx;
    serial_41(fx);
    open_forg f(fx);
    store::cursor& p = fx.areas().area("forg").pointer();
    f.press(button::new_record);

    // "ö" is typed for "0"; the same identifier as serial 41 brings that
    // patient's values; a fifth character above "0" makes the stamp six
    // digits long.
    const std::string same = identifier("010123456789012");
    QString typed = QString::fromStdString(same);
    typed[2] = QChar(0x00F6);  // ö
    f->orvos->setFocus();
    type_and_tab(typed);
    QCOMPARE(p.text("orvos"), same);
    QCOMPARE(text_of(f->orvos), same);
    QCOMPARE(text_of(f->taj), std::string("123456788"));
    QCOMPARE(text_of(f->fdat), std::string("2024.10.01"));
    QCOMPARE(text_of(f->pecset), std::string("12345/00"));
    QCOMPARE(f->eorvos(), std::string("12345"));
    QCOMPARE(f->blank_label->text(), QString());

    const std::string six = identifier("012012345678904");  // 17th character "4"
    retype(f->orvos, QString::fromStdString(six));
    key(Qt::Key_Tab);
    QCOMPARE(text_of(f->pecset), std::string("012345/00"));
    QCOMPARE(f->blank_label->text(), QStringLiteral("Biankó vény"));
    type(QStringLiteral("8"));  // after the derived suffix: the box is full
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    type_and_tab(QStringLiteral("5"));
    QCOMPARE(p.text("pecset"), std::string("01234505"));
    f->szpecs->setFocus();
    QCOMPARE(f->szpecs->mask().length(), std::size_t(6));

    // An empty identifier passes.
    retype(f->orvos, QString());
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->pecset);
    QCOMPARE(f->blank_label->text(), QString());
    f.press(button::undo);
  }
};

QTEST_MAIN(forg_checks_test)
#include "forg_checks_qtest.moc"
