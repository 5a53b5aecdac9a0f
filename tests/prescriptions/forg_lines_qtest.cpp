// The prescription form's line area and its one transaction: lines added,
// counted and deleted, Esc in the line's boxes, the occasions windows,
// Undo leaving the three tables as they were, the deletion of a whole
// prescription, and the typing aids of group mode.
#include <QContextMenuEvent>
#include <QTest>

#include "forg_window_support.h"
#include "prescriptions/occasions/forgdat_form.h"
#include "prescriptions/search/forgker_form.h"
#include "shell/form_registry.h"

using namespace balnex;
using namespace balnex::prescriptions;
using namespace balnex::prescriptions::testing;

namespace {

// The three tables, every record with its deletion mark.
struct tables_now {
  table_rows forg, forgtet, forgdat;
  // Compares all three tables, so a record left behind or a changed deletion mark counts as a
  // difference even where the visible fields agree.
  friend bool operator==(const tables_now&, const tables_now&) = default;
};
// Reads the tables anew at each call; a result kept from before an edit is the reference for the
// state after Undo.
tables_now tables_of(forg_fixture& fx) {
  return {fx.rows("forg"), fx.rows("forgtet"), fx.rows("forgdat")};
}

// "Felvitel", a service by its code, and both counts.
void add_line(forg_form& f, const std::string& code, int count) {
  // A failed comparison in this helper returns from the helper alone; the failure is recorded, but
  // the calling test runs on.
  click_in_window(f.felvitel);
  QCOMPARE(focused(), f.cikknev);
  type_and_tab(QString::fromStdString(code));
  QCOMPARE(focused(), f.fmenny);
  type_and_tab(QString::number(count));
  // The count to settle is already proposed from the count just typed, so a bare Tab accepts it
  // and ends the line.
  key(Qt::Key_Tab);
  QCOMPARE(focused(), f.felvitel);
}

std::vector<std::string> occasions(forg_fixture& fx) {
  return fx.fields("forgdat", {"sorszam", "cikk", "ksor"});
}

// Both ends are included: from 1 to 3 gives three entries ending in 1, 2 and 3. A start above the
// end gives an empty list.
std::vector<std::string> numbered(const std::string& serial, const std::string& code, int from,
                                  int to) {
  std::vector<std::string> out;
  for (int k = from; k <= to; ++k) out.push_back(serial + "|" + code + "|" + std::to_string(k));
  return out;
}

struct recorded_opener {
  std::vector<occasions_request> requests;
  // The returned function keeps a pointer to this recorder, which must therefore outlive the form
  // and stay where it is.
  occasions_opener opener() {
    return [this](QWidget*, const occasions_request& r) { requests.push_back(r); };
  }
};

}  // namespace

// The tests read the tables while the form is still open and often in mid-edit. Lines and
// occasions are written as they are typed, inside the transaction that Save or Undo ends, so the
// tables show each step at once.
class forg_lines_test : public QObject {
  Q_OBJECT

 private slots:
  void undo_leaves_the_three_tables_as_they_were() {
    // An installation's placeholder: serial 1, today, "3000", Normatív;
    // the placeholder goes for the new prescription and comes back.
    forg_fixture fx;
    // The service must be in the catalogue before its code can be typed into a line.
    fx.add_service(bath);
    fx.add_prescription({});
    const tables_now before = tables_of(fx);
    open_forg f(fx);
    f.press(button::new_record);
    QCOMPARE(text_of(f->sorszam), std::string("     1"));
    QCOMPARE(text_of(f->datum), std::string("2024.10.25"));
    QCOMPARE(f->forghely->value(), std::string("3000"));
    QCOMPARE(f->jog->currentText(), QStringLiteral("Normatív"));
    // Record 1 is the placeholder. It is marked deleted while the new prescription is typed, which
    // is why that one can have serial 1 as well.
    QVERIFY(fx.areas().area("forg").table().is_deleted(1));
    f->taj->setFocus();
    type_and_tab(QStringLiteral("123456788"));
    add_line(*f, bath.cikk, 12);
    // The twelve occasions are there before any Save, so the Undo below has records in all three
    // tables to take back.
    QCOMPARE(occasions(fx).size(), std::size_t(12));
    f.press(button::undo);
    QCOMPARE(f->gomb->state(), edit_state::browse);
    QCOMPARE(text_of(f->sorszam), std::string());
    QVERIFY(tables_of(fx) == before);
    QVERIFY(!fx.db().transactions().in_transaction());

    // Esc abandons the line being typed; the second Esc is Undo.
    f.press(button::new_record);
    click_in_window(f->felvitel);
    type_and_tab(QString::fromStdString(bath.cikk));
    type(QStringLiteral("3"));
    key(Qt::Key_Escape);
    QCOMPARE(f->gomb->state(), edit_state::append);
    QCOMPARE(focused(), f->felvitel);
    // The line had its service and a typed 3, but the count box was not left, so Esc removes the
    // whole line and the form stays in append.
    QCOMPARE(f->lines->rows().row_count(), 0);
    QVERIFY(!f->fmenny->isEnabled());
    key(Qt::Key_Escape);
    QCOMPARE(f->gomb->state(), edit_state::browse);
    QVERIFY(tables_of(fx) == before);
  }

  void undo_after_modify_keeps_the_prescription_as_stored() {
    forg_fixture fx;
    serial_41(fx);
    const tables_now before = tables_of(fx);
    open_forg f(fx);
    // Three kinds of change follow for one Undo to take back: a count lowered, a line added and a
    // field of the prescription itself altered.
    f.press(button::modify);
    f->lines->setFocus();
    key(Qt::Key_Return);  // the counts of the line shown
    QCOMPARE(focused(), f->fmenny);
    erase();
    type_and_tab(QStringLiteral("3"));
    key(Qt::Key_Tab);
    // Lowering five to three has already dropped occasions 4 and 5 from the table.
    QCOMPARE(occasions(fx), numbered("41", massage.cikk, 1, 3));
    add_line(*f, bath.cikk, 4);
    f->jog->setFocus();
    f->jog->setCurrentIndex(1);
    key(Qt::Key_Tab);
    f.press(button::undo);
    QVERIFY(tables_of(fx) == before);
    QCOMPARE(f->jog->currentText(), QStringLiteral("Normatív"));
    QCOMPARE(f->lines->rows().row_count(), 1);
  }

  void lines_added_counted_and_deleted() {
    forg_fixture fx;
    serial_41(fx);
    open_forg f(fx);
    f.press(button::new_record);
    add_line(*f, bath.cikk, 10);
    // Adding a line makes its service the last used one, which "Legutóbbi" offers later.
    QCOMPARE(f.t.env.utsocikk, bath.cikk);
    QCOMPARE(fx.fields("forgtet", {"sorszam", "cikk", "fttt", "fmenny", "menny"}).back(),
             std::string("42|110111110|110111110|10|10"));
    // The five occasions of serial 41 are in the same table, hence the sum.
    QCOMPARE(occasions(fx).size(), std::size_t(5 + 10));

    // Lowering the count to settle to 8 drops the last two rows; raising
    // it to 10 adds rows 9 and 10 again.
    f->lines->setFocus();
    key(Qt::Key_Return);
    QCOMPARE(focused(), f->fmenny);
    // Passes over the prescribed count, which stays 10; only the count to settle is changed.
    key(Qt::Key_Tab);
    erase();
    type_and_tab(QStringLiteral("8"));
    // The whole table is compared, so the five rows of serial 41 must be in the list too, and
    // first.
    std::vector<std::string> want = numbered("41", massage.cikk, 1, 5);
    for (const std::string& r : numbered("42", bath.cikk, 1, 8)) want.push_back(r);
    QCOMPARE(occasions(fx), want);
    f->lines->setFocus();
    key(Qt::Key_Return);
    key(Qt::Key_Tab);
    erase();
    type_and_tab(QStringLiteral("10"));
    QCOMPARE(occasions(fx).size(), std::size_t(5 + 10));
    QCOMPARE(occasions(fx).back(), std::string("42|110111110|10"));

    // The same service again: refused, by name and by "Legutóbbi".
    f.t.mb.clear_records();
    // Forgets the earlier messages, so the comparison below counts just the two refusals.
    click_in_window(f->felvitel);
    type_and_tab(QString::fromStdString(bath.cikk));
    // The refused name keeps the focus, so the line cannot be left with a service already on the
    // prescription.
    QCOMPARE(focused(), f->cikknev);
    click_in_window(f->legutobbi);  // refused before the name box lets go
    // One message comes from the Tab and one from the click. Had the click made the name box check
    // itself again, there would be a third.
    QCOMPARE(f.t.mb.texts(),
             std::vector<std::string>(2, "A szolgáltatás már szerepel a vényen, egy szolgáltatás "
                                         "csak egy tételben rögzíthető!"));
    f->cikknev->setFocus();
    erase();
    key(Qt::Key_Tab);  // left empty: the line being added goes
    QCOMPARE(focused(), f->felvitel);
    QCOMPARE(f->lines->rows().row_count(), 1);
    f.t.mb.clear_records();
    // This time no line is being added, and the refusal must come without a new row appearing. The
    // last-used service is still the bath, since refused attempts did not change it.
    click_in_window(f->legutobbi);
    QCOMPARE(f.t.mb.texts(), std::vector<std::string>{"A szolgáltatás már szerepel a vényen, egy "
                                                       "szolgáltatás csak egy tételben rögzíthető!"});

    // "Legutóbbi" with another last-used service: the counts are next.
    f.t.env.utsocikk = mud.cikk;
    click_in_window(f->legutobbi);
    QCOMPARE(focused(), f->fmenny);
    // The service is already settled by the button, so the name box stays closed and typing starts
    // at the counts.
    QVERIFY(!f->cikknev->isEnabled());
    QCOMPARE(text_of(f->cikknev), mud.cikknev);
    type_and_tab(QStringLiteral("2"));
    key(Qt::Key_Tab);
    // The third field is empty here, whereas the bath's line above repeated its own code in it.
    QCOMPARE(fx.fields("forgtet", {"sorszam", "cikk", "fttt", "menny"}).back(),
             std::string("42|130130301||2"));

    // "Törlés" asks with the service's name; No keeps the line.
    f.t.mb.clear_records();
    // The answer is queued before the click, because the question is put and answered within it.
    f.t.mb.add_answer(mb_answer::no);
    click_in_window(f->torles);
    QCOMPARE(f.t.mb.messages().size(), std::size_t(1));
    const message& asked = f.t.mb.messages().front();
    QCOMPARE(asked.text, std::string("Törli a tételt?"));
    QCOMPARE(asked.title, mud.cikknev);
    QCOMPARE(asked.icon, mb_icon::question);
    QCOMPARE(asked.buttons, mb_buttons::yes_no);
    // The second button, No, is the default, so a hasty Return keeps the line.
    QCOMPARE(asked.default_button, 2);
    QCOMPARE(f->lines->rows().row_count(), 2);
    // The cast gives both sides of the comparison the same type, which QCOMPARE needs.
    QCOMPARE(focused(), static_cast<QWidget*>(f->lines->view()));
    // No line is chosen between the two rounds: after the first deletion the line that remains is
    // the current one, and the second round takes it.
    for (int i = 0; i < 2; ++i) {
      f.t.mb.add_answer(mb_answer::yes);
      click_in_window(f->torles);
    }
    QCOMPARE(f->lines->rows().row_count(), 0);
    // The occasions went with their lines, and those of serial 41 were left alone.
    QCOMPARE(occasions(fx), numbered("41", massage.cikk, 1, 5));
    // The notice that no treatment is left comes after the last question, so it is the last
    // message recorded.
    const message& last = f.t.mb.messages().back();
    QCOMPARE(last.text, std::string("Nincs rögzített kezelés."));
    QCOMPARE(last.title, std::string("Figyelem!"));
    // A prescription without lines can be saved, but not one without its diagnosis.
    type_bno(*f);
    f.press(button::save);
    QCOMPARE(f->gomb->state(), edit_state::browse);
  }

  void save_takes_the_proposed_count_with_its_rows() {
    forg_fixture fx;
    serial_41(fx);
    open_forg f(fx);
    f.press(button::modify);
    click_in_window(f->felvitel);
    type_and_tab(QString::fromStdString(bath.cikk));
    // No Tab here: the focus is still in the count box when the click below takes it away.
    type(QStringLiteral("7"));
    click_in_window(f->datum);  // away before the count to settle was entered
    QCOMPARE(focused(), static_cast<QWidget*>(f->datum));
    f.press(button::save);
    QCOMPARE(f->gomb->state(), edit_state::browse);
    // The count to settle was only proposed, not confirmed. Save stores it as 7, and the seven
    // occasions that belong to it exist as well.
    QCOMPARE(fx.fields("forgtet", {"cikk", "fmenny", "menny"}).back(),
             std::string("110111110|7|7"));
    QCOMPARE(occasions(fx).size(), std::size_t(5 + 7));
  }

  void a_service_the_title_does_not_admit() {
    forg_fixture fx;
    serial_41(fx);
    // Title 2 is the defence title named in the refusal; the bath is not admitted under it.
    fx.add_prescription({.sorszam = 42, .datum = day(2024, 10, 21), .jog = 2});
    open_forg f(fx);
    f.press(button::modify);
    click_in_window(f->felvitel);
    type_and_tab(QString::fromStdString(bath.cikk));
    QCOMPARE(f.t.mb.texts(),
             std::vector<std::string>{"A szolgáltatás nem adható honvédelem jogcímre!"});
    QCOMPARE(f.t.mb.messages().back().title, std::string());
    QVERIFY(!f->okjog());
    QCOMPARE(focused(), f->cikknev);
    // The refused name is cleared while the focus stays, so another service can be typed at once,
    // or the box left empty to drop the line.
    QCOMPARE(text_of(f->cikknev), std::string());
    key(Qt::Key_Tab);
    QCOMPARE(focused(), f->felvitel);
    QCOMPARE(f->lines->rows().row_count(), 0);
    f.press(button::undo);
  }

  void the_occasions_windows() {
    forg_fixture fx;
    serial_41(fx);
    // Declared before the form and so destroyed after it, since the form's opener points into it.
    recorded_opener opened;
    forg_options options;
    // With this opener the form only records its requests and no modal window appears, so the
    // clicks below need no answer arranged.
    options.occasions = opened.opener();
    open_forg f(fx, std::move(options));
    QVERIFY(!f->lines->treatments()->isEnabled());

    // A right-click on the grid shows the line's occasions in every state.
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(20, 10));
    // Sent to the viewport, where a scrolling view receives its mouse and context menu events. The
    // event is handled before sendEvent returns, so it may live on the stack.
    QApplication::sendEvent(f->lines->view()->viewport(), &right);
    QCOMPARE(opened.requests.size(), std::size_t(1));
    QCOMPARE(opened.requests[0].sorszam, std::string("    41"));
    // The line is passed by its record number in the line table; the massage line is the first
    // record there.
    QCOMPARE(opened.requests[0].forgtet_recno, 1u);
    QCOMPARE(opened.requests[0].cikknev, massage.cikknev);
    QVERIFY(opened.requests[0].view_only);

    // "Felvétel / módosítás" is there for a line with a count to settle.
    f.press(button::modify);
    QVERIFY(f->lines->treatments()->isEnabled());
    QVERIFY(f->lines->treatments()->isVisible());
    click_in_window(f->lines->treatments());
    QCOMPARE(opened.requests.size(), std::size_t(2));
    QVERIFY(!opened.requests[1].view_only);
    QCOMPARE(*fx.areas().area("forg").pointer().number("sertek"), Decimal(0));
    // The button follows the edit state: Save and Undo both switch it off, and another modify
    // switches it on again.
    f.press(button::save);
    QVERIFY(!f->lines->treatments()->isEnabled());
    f.press(button::modify);
    QVERIFY(f->lines->treatments()->isEnabled());
    f.press(button::undo);
    QVERIFY(!f->lines->treatments()->isEnabled());

    // From the keyboard: a line typed in, then Alt+M where "Felvitel" has the focus.
    f.press(button::new_record);
    add_line(*f, bath.cikk, 3);
    key(Qt::Key_M, Qt::AltModifier);
    QTRY_COMPARE(opened.requests.size(), std::size_t(3));  // the hot letter clicks a moment later
    QVERIFY(!opened.requests[2].view_only);
    // The request names the line just typed in, not the massage of serial 41 shown earlier.
    QCOMPARE(opened.requests[2].cikknev, bath.cikknev);
    f.press(button::undo);
  }

  void the_occasions_window_opens_on_the_current_line() {
    forg_fixture fx;
    serial_41(fx);
    open_forg f(fx);
    // The first round comes from browsing by a right-click and must only show the occasions; the
    // second comes from modify by the button and may change them.
    for (bool view_only : {true, false}) {
      if (!view_only) f.press(button::modify);
      bool opened = false;
      // No opener is given here, so the form opens its real occasions window. The flag can be
      // captured by reference because the click returns only after that window has closed.
      on_next_window([&opened, view_only](QWidget* w) {
        auto* window = qobject_cast<forgdat_form*>(w);
        QVERIFY(window != nullptr);
        // Five rows, one for each massage of the line shown.
        QCOMPARE(window->grid->model()->rowCount(), 5);
        QCOMPARE(window->view_only_label->isVisible(), view_only);
        opened = true;
        // Closes the window; without it the click that opened it would not return.
        QTest::keyClick(w, Qt::Key_Escape);
      });
      if (view_only) {
        QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(20, 10));
        QApplication::sendEvent(f->lines->view()->viewport(), &right);
      } else {
        click_in_window(f->lines->treatments());
      }
      // Failed checks in the callback leave only the callback, so the flag shows whether it ran to
      // its end.
      QVERIFY(opened);
    }
    f.press(button::undo);
  }

  void deleting_a_prescription_takes_its_lines_and_occasions() {
    forg_fixture fx;
    serial_41(fx);
    fx.add_prescription({.sorszam = 42, .datum = day(2024, 10, 21), .jog = 1});
    // Two lines, so that the deletion has to take more than the current one, with three and two
    // occasions.
    fx.add_line(42, bath.cikk, bath.cikknev, 3);
    fx.add_line(42, mud.cikk, mud.cikknev, 2);
    const tables_now before = tables_of(fx);
    open_forg f(fx);
    f.t.mb.add_answer(mb_answer::no);
    f.press(button::delete_record);
    // Answering No must leave even the deletion marks as they were.
    QVERIFY(tables_of(fx) == before);
    f.t.mb.add_answer(mb_answer::yes);
    f.press(button::delete_record);
    QCOMPARE(fx.fields("forg", {"sorszam"}), std::vector<std::string>{"41"});
    QCOMPARE(fx.fields("forgtet", {"sorszam"}), std::vector<std::string>{"41"});
    QCOMPARE(occasions(fx), numbered("41", massage.cikk, 1, 5));
    QCOMPARE(text_of(f->sorszam), std::string("    41"));  // the first in serial order
    // The grid has moved on to the prescription now shown and its one line.
    QCOMPARE(f->lines->rows().row_count(), 1);
  }

  void group_mode_types_ahead_what_the_group_shares() {
    forg_fixture fx;
    serial_41(fx);
    // The environment is changed before the form is built, so the form starts in group mode.
    open_forg f(fx, {}, [](environment& env) { env.csoportos = true; });
    const std::string first = identifier("010198765432102");
    f.press(button::new_record);
    f->orvos->setFocus();
    type_and_tab(QString::fromStdString(first));
    f->antsz->setFocus();
    type_and_tab(QStringLiteral("XY7654321"));
    retype_date(f->fdat, "20241011");
    retype_date(f->bdat, "20241014");
    type_bno(*f);
    f.press(button::save);
    // Save has kept both dates and the identifier for the prescriptions that follow.
    QCOMPARE(f->feldat(), day(2024, 10, 11));
    QCOMPARE(f->bedat(), day(2024, 10, 14));
    QCOMPARE(f->remembered_antsz(), std::string("XY7654321"));

    // The next prescription of the group: year and month typed ahead, the
    // ÁNTSZ identifier of the same doctor's stamp put in.
    f.press(button::new_record);
    f->orvos->setFocus();
    // Another identifier, but digits four to eight are 19876 as in the first, so the stamp is the
    // same and the ÁNTSZ identifier is taken over.
    type_and_tab(QString::fromStdString(identifier("010198765432201")));
    f->antsz->setFocus();
    QCOMPARE(text_of(f->antsz), std::string("XY7654321"));
    f->fdat->setFocus(Qt::TabFocusReason);
    QCOMPARE(text_of(f->fdat), std::string("2024.10.  "));
    // Completes the proposal to 2024.10.11, and Tab goes on to the redemption date, which has year
    // and month typed ahead as well.
    type_and_tab(QStringLiteral("11"));
    QCOMPARE(text_of(f->bdat), std::string("2024.10.  "));
    // The typed-ahead part must go before a full date is typed, or the digits would be added to
    // it.
    erase();
    type_and_tab(QStringLiteral("20241015"));
    type_bno(*f);
    f.press(button::save);

    // The same patient with another prescription written on the same day:
    // its redemption is proposed 183 days on.
    f.press(button::new_record);
    f->taj->setFocus();
    // The patient of serial 41, which the fixture stored as written on 2024.10.01.
    type_and_tab(QStringLiteral("123456788"));
    f->orvos->setFocus();
    type_and_tab(QString::fromStdString(identifier("010198765432300")));
    f->fdat->setFocus(Qt::TabFocusReason);
    erase();
    type_and_tab(QStringLiteral("20241001"));  // as serial 41
    // Counted from the writing date: 2024.10.01 and 183 days give 2025.04.02.
    QCOMPARE(f->ujbdat(), std::optional<Date>(day(2024, 10, 1).add_days(183)));
    QCOMPARE(focused(), f->bdat);
    // This proposal is a whole date, day included, unlike the year and month typed ahead before.
    QCOMPARE(text_of(f->bdat), day(2024, 10, 1).add_days(183).to_text());
    f.press(button::undo);
  }

  void find_and_print_open_their_windows() {
    forg_fixture fx;
    serial_41(fx);
    fx.add_prescription({.sorszam = 42, .datum = day(2024, 10, 21), .jog = 1});
    // The form is given only a pointer to the registry, so the registry is declared first and
    // outlives it.
    shell::form_registry forms;
    forg_options options;
    options.forms = &forms;
    open_forg f(fx, std::move(options));
    // Find: the search, left by Esc, leaves the prescription shown.
    bool searched = false;
    // Arranged before Find is pressed, as the search is modal and the press returns only when Esc
    // has closed it.
    on_next_window([&searched](QWidget* w) {
      searched = qobject_cast<forgker_form*>(w) != nullptr;
      QTest::keyClick(w, Qt::Key_Escape);
    });
    f.press(button::find);
    QVERIFY(searched);
    QCOMPARE(text_of(f->sorszam), std::string("    42"));
    // Print: the prescription list, by its name in the program's forms.
    QString text;
    on_next_window([&text](QWidget* w) {
      // The text is copied while the window is still open; afterwards only the copy is used.
      text = w->findChild<QLabel*>(QStringLiteral("placeholder_text"))->text();
      QTest::keyClick(w, Qt::Key_Escape);
    });
    f.press(button::print);
    QVERIFY(text.contains(QStringLiteral("forglist")));
    QCOMPARE(text_of(f->sorszam), std::string("    42"));
    QCOMPARE(f->gomb->state(), edit_state::browse);
  }

 private:
  // The focus comes first, because entering the box may type a year and month ahead; erasing then
  // clears that too. The digits are year, month and day without dots, and the closing Tab makes
  // the box take the date.
  static void retype_date(shell::date_box* box, const char* digits) {
    box->setFocus(Qt::TabFocusReason);
    erase();
    type_and_tab(QString::fromLatin1(digits));
  }
};

QTEST_MAIN(forg_lines_test)
#include "forg_lines_qtest.moc"
