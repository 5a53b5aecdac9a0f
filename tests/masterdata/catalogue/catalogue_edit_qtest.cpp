// The record-editing windows of the catalogues: the dispensing places and
// the services, driven by keys and clicks as the user drives them.
#include <QTest>

#include "catalogue_fixture.h"
#include "editing/window_support.h"
#include "masterdata/catalogue/cikkek_form.h"
#include "masterdata/catalogue/forghely_form.h"

using namespace balnex;
using namespace balnex::editing;
using namespace balnex::editing::testing;
using namespace balnex::masterdata;
using namespace balnex::masterdata::testing;

namespace {

// Copies the recorded texts in the order shown. The tests never clear the box, so comparing the
// result with a one-element vector also proves that nothing was said earlier in the same test.
std::vector<std::string> texts(const scripted_message_box& mb) {
  std::vector<std::string> out;
  for (const message& m : mb.messages()) out.push_back(m.text);
  return out;
}

// Tab asks to leave the box, and that is the moment its check runs: a refused value keeps the
// focus where it is, an accepted one lets it move on, so callers look at focused() next. Nothing
// is emptied here; a box with content must be cleared by the caller first.
void type_and_tab(QWidget* box, const QString& text) {
  box->setFocus();
  type_chars(box, text);
  QTest::keyClick(box, Qt::Key_Tab);
}

}  // namespace

// Each private slot is a test of its own with its own fixture, context and form, so no record or
// message carries over. The fixture is declared first and the form last: the form goes first at
// the end of the slot, and the areas the context points to outlive both.
class catalogue_edit_test : public QObject {
  Q_OBJECT

 private slots:
  void forghely_code_rules() {
    catalogue_fixture fx;
    fx.add_places({{"3000", "Főépület"}, {"3001", "Strand"}});
    test_context t;
    // Set before the form is built, because the constructor already receives this context.
    t.ctx.areas = &fx.areas();
    forghely_form form(nullptr, t.ctx);
    QVERIFY(show_and_wait(&form));
    QVERIFY(!form.kod->isEnabled());
    QVERIFY(!save_screenshot(&form, QStringLiteral("forghely_browse")).isEmpty());

    press(*form.gomb, button::new_record);
    QCOMPARE(form.gomb->state(), edit_state::append);
    QVERIFY(form.kod->isEnabled());
    // The two values lie just outside the accepted codes, one below 3000 and one above 3999.
    for (const char* bad : {"2999", "4000"}) {
      form.kod->clear();
      type_and_tab(form.kod, QString::fromLatin1(bad));
      QCOMPARE(focused(), form.kod);
    }
    QVERIFY(t.mb.messages().empty());  // refused without a word
    form.kod->clear();
    // 3001 is inside the range but already taken by the second place of the fixture; unlike a code
    // out of range, this refusal comes with a message.
    type_and_tab(form.kod, QStringLiteral("3001"));
    QCOMPARE(focused(), form.kod);
    QCOMPARE(texts(t.mb), std::vector<std::string>{"Létező azonosító!"});
    QCOMPARE(t.mb.messages().back().icon, mb_icon::stop);
    form.kod->clear();
    // The top of the range, and free, so the focus moves on to the name.
    type_and_tab(form.kod, QStringLiteral("3999"));
    QCOMPARE(focused(), form.nev);
    type_chars(form.nev, QStringLiteral("Gyógymedence"));
    QVERIFY(!save_screenshot(&form, QStringLiteral("forghely_append")).isEmpty());
    press(*form.gomb, button::save);
    QCOMPARE(form.gomb->state(), edit_state::browse);
    // After the save the area's pointer stands on the new record.
    QCOMPARE(QString::fromStdString(fx.areas().area("forghely").pointer().text("forghely")),
             QStringLiteral("3999"));
    QVERIFY(!form.kod->isEnabled());

    // Its own code again is accepted while modifying; the box stays locked.
    press(*form.gomb, button::modify);
    QVERIFY(!form.kod->isEnabled());
    press(*form.gomb, button::undo);
  }

  // The check on leaving the code box never runs here, so the save has to refuse the missing code
  // itself.
  void forghely_new_place_needs_a_code() {
    catalogue_fixture fx;
    test_context t;
    t.ctx.areas = &fx.areas();
    forghely_form form(nullptr, t.ctx);
    QVERIFY(show_and_wait(&form));
    press(*form.gomb, button::new_record);
    press(*form.gomb, button::save);  // the code box was never entered
    QCOMPARE(form.gomb->state(), edit_state::append);
    press(*form.gomb, button::undo);
    // The fixture started without places, so a count of 0 shows that undo left no half-made record
    // behind.
    QCOMPARE(fx.areas().area("forghely").table().record_count(), 0u);
  }

  void cikkek_box_checks() {
    catalogue_fixture fx;
    fx.add_services({row("110111111", "Gyógymasszázs", 3000, 2800, " 50", 1500, " 27",
                         ymd(2024, 7, 1)),
                     row("110222220", "Súlyfürdő", 1800, 1800, "100", 1800, "TAM", ymd(2024, 7, 1))});
    test_context t;
    t.ctx.areas = &fx.areas();
    cikkek_form form(nullptr, t.ctx);
    QVERIFY(show_and_wait(&form));
    QCOMPARE(form.ttt->shown_text(), std::string("110111111"));
    QVERIFY(!save_screenshot(&form, QStringLiteral("cikkek_browse")).isEmpty());

    press(*form.gomb, button::modify);
    // The service code is locked while modifying; it opens only for a new record.
    QVERIFY(!form.ttt->isEnabled());
    form.current.far->setFocus();
    form.current.far->selectAll();
    // Select all and Backspace empty the box through a key event, as a user would.
    QTest::keyClick(form.current.far, Qt::Key_Backspace);
    type_and_tab(form.current.far, QStringLiteral("0"));
    QCOMPARE(focused(), form.current.far);  // a price of 0 cannot be left
    form.current.far->selectAll();
    QTest::keyClick(form.current.far, Qt::Key_Backspace);
    // The TB price is still 2800 at this point, yet 2000 may be left: the consumer price box does
    // not look at the TB price.
    type_and_tab(form.current.far, QStringLiteral("2000"));
    QCOMPARE(focused(), form.current.tbar);
    form.current.tbar->selectAll();
    QTest::keyClick(form.current.tbar, Qt::Key_Backspace);
    // 2500 would fit under the stored 3000 but not under the 2000 just typed, so the check must
    // use the new price. 2000, equal to it, passes below.
    type_and_tab(form.current.tbar, QStringLiteral("2500"));  // above the consumer price
    QCOMPARE(focused(), form.current.tbar);
    form.current.tbar->selectAll();
    QTest::keyClick(form.current.tbar, Qt::Key_Backspace);
    type_and_tab(form.current.tbar, QStringLiteral("2000"));

    form.current.tbsz->setFocus();
    form.current.tbsz->selectAll();
    QTest::keyClick(form.current.tbsz, Qt::Key_Backspace);
    type_and_tab(form.current.tbsz, QStringLiteral("55"));
    QCOMPARE(focused(), form.current.tbsz);
    // The only text so far, so both price refusals above were silent.
    QCOMPARE(texts(t.mb), std::vector<std::string>{"Nem létező támogatás!"});
    form.current.tbsz->selectAll();
    QTest::keyClick(form.current.tbsz, Qt::Key_Backspace);
    type_and_tab(form.current.tbsz, QStringLiteral("70"));
    QCOMPARE(focused(), form.current.tbft);
    QCOMPARE(QString::fromStdString(fx.areas().area("cikkek").pointer().record().text("tbsz")),
             QStringLiteral("70 "));  // stored as typed
    press(*form.gomb, button::save);
    QCOMPARE(form.gomb->state(), edit_state::browse);
    QCOMPARE(*fx.areas().area("cikkek").pointer().number("far"), Decimal(2000));
    // The old set is a set of its own.
    QCOMPARE(*fx.areas().area("cikkek").pointer().number("rfar"), Decimal(3000));
  }

  // A box is checked when it is left, so a later change in another box can make an accepted value
  // wrong. Save must therefore run the checks again, in box order, and stop at the first failure.
  void cikkek_save_checks_every_box_again() {
    catalogue_fixture fx;
    fx.add_services({row("110111111", "Gyógymasszázs", 1500, 1450, " 50", 700)});
    test_context t;
    t.ctx.areas = &fx.areas();
    cikkek_form form(nullptr, t.ctx);
    QVERIFY(show_and_wait(&form));
    store::cursor& p = fx.areas().area("cikkek").pointer();

    // The TB price was checked against 1 500; the consumer price is then
    // lowered to 100 and Save pressed at once, from the consumer price box.
    press(*form.gomb, button::modify);
    form.current.far->setFocus();
    form.current.far->selectAll();
    QTest::keyClick(form.current.far, Qt::Key_Backspace);
    // No Tab follows: the focus is still in this box when Save is pressed.
    type_chars(form.current.far, QStringLiteral("100"));
    press(*form.gomb, button::save);
    QCOMPARE(form.gomb->state(), edit_state::modify);
    QCOMPARE(focused(), form.current.tbar);  // the first box whose check fails
    QVERIFY(t.mb.messages().empty());        // a price check says nothing
    // The support amount (700) fails too, but only the first box answers.
    QCOMPARE(*p.number("tbar"), Decimal(1450));

    // Nothing was written: another session still reads the old prices.
    {
      // Opens the table separately, so it sees what is in the file and not the edit pending in the
      // form's area.
      auto other = store::open_table(store::posix_vfs(),
                                     fx.program_folder() / "D123456" / "cikkek.dbf",
                                     store::table_definition("cikkek"));
      QCOMPARE(*other.record(1).number("far"), Decimal(1500));
    }
    form.current.tbar->selectAll();
    QTest::keyClick(form.current.tbar, Qt::Key_Backspace);
    // 100 equals the new consumer price and passes, which lets the next save get as far as the
    // support amount.
    type_and_tab(form.current.tbar, QStringLiteral("100"));
    press(*form.gomb, button::save);
    QCOMPARE(focused(), form.current.tbft);  // 700 above the consumer price of 100
    QCOMPARE(form.gomb->state(), edit_state::modify);
    form.current.tbft->selectAll();
    QTest::keyClick(form.current.tbft, Qt::Key_Backspace);
    // Again typed without Tab; the 50 read back at the end shows that Save takes over the box
    // still being edited.
    type_chars(form.current.tbft, QStringLiteral("50"));
    press(*form.gomb, button::save);
    QCOMPARE(form.gomb->state(), edit_state::browse);
    QCOMPARE(*p.number("far"), Decimal(100));
    QCOMPARE(*p.number("tbar"), Decimal(100));
    QCOMPARE(*p.number("tbft"), Decimal(50));
  }

  void cikkek_new_service_code() {
    catalogue_fixture fx;
    fx.add_services({row("110111111", "Gyógymasszázs", 3000, 2800),
                     row("110222220", "Súlyfürdő", 1800, 1800)});
    test_context t;
    t.ctx.areas = &fx.areas();
    cikkek_form form(nullptr, t.ctx);
    QVERIFY(show_and_wait(&form));
    press(*form.gomb, button::new_record);
    QVERIFY(form.ttt->isEnabled());
    // The code of the second service in the fixture.
    type_and_tab(form.ttt, QStringLiteral("110222220"));
    QCOMPARE(focused(), form.ttt);
    QCOMPARE(texts(t.mb), std::vector<std::string>{"Létező TTT kód!"});
    form.ttt->clear();
    type_and_tab(form.ttt, QStringLiteral("110333330"));
    QCOMPARE(focused(), form.cikknev);
    // Once the code has been checked, the area must be in name order.
    QCOMPARE(fx.areas().area("cikkek").pointer().order(), std::string("cikknev"));
    type_chars(form.cikknev, QStringLiteral("Iszappakolás"));
    // Both price sets of a new service pass their rules before it is saved.
    press(*form.gomb, button::save);
    QCOMPARE(form.gomb->state(), edit_state::append);
    // Code and name alone are not enough: the untouched consumer price is the first box to fail.
    QCOMPARE(focused(), form.current.far);
    // The consumer price goes in before the TB price, which is checked against it; 2000 and 2000
    // pass as equals.
    for (const cikkek_form::price_set* set : {&form.current, &form.old}) {
      type_and_tab(set->far, QStringLiteral("2000"));
      type_and_tab(set->tbar, QStringLiteral("2000"));
      type_and_tab(set->tbsz, QStringLiteral("50"));
    }
    QVERIFY(!save_screenshot(&form, QStringLiteral("cikkek_append")).isEmpty());
    press(*form.gomb, button::save);
    QCOMPARE(form.gomb->state(), edit_state::browse);
    // Two services from the fixture and the new one; the refused save added none.
    QCOMPARE(fx.areas().area("cikkek").table().record_count(), 3u);
  }
};

QTEST_MAIN(catalogue_edit_test)
#include "catalogue_edit_qtest.moc"
