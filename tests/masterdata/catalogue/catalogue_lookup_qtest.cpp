// The service lookup, the fund catalogue window with its take-over, and
// the repricing window.
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "catalogue_fixture.h"
#include "editing/window_support.h"
#include "masterdata/catalogue/atarazas_form.h"
#include "masterdata/catalogue/catalogue_tables.h"
#include "masterdata/catalogue/lookup_form.h"
#include "masterdata/catalogue/oep_form.h"
#include "store/cursor/work_area_routines.h"

using namespace balnex;
using namespace balnex::editing;
using namespace balnex::editing::testing;
using namespace balnex::masterdata;
using namespace balnex::masterdata::testing;

namespace {

// The amounts are chosen for round results: 2540 with support 1270 at 27 % leaves a copayment of
// 1270 and a net price of 2000. Súlyfürdő is supported in full, 1800 of 1800, so its copayment is
// zero.
std::vector<price_row> services() {
  price_row a = row("110111111", "Gyógymasszázs egyéni", 2540, 2540, " 50", 1270, " 27",
                    ymd(2024, 7, 1));
  // These two flags fill the first and the fourth place of the five-character legal title, which
  // gives "h  e ".
  a.rhon = a.r100 = true;
  return {a, row("110111121", "Gyógymasszázs csoportos", 2000, 2000),
          row("110222220", "Súlyfürdő", 1800, 1800, "100", 1800)};
}

// Runs `act` on the modal window that opens next.
void on_next_window(std::function<void(QWidget*)> act) {
  // The timer fires once an event loop runs, which is the modal window's own loop. So this must be
  // called before the call that opens the window and blocks. A failed QVERIFY leaves only the
  // lambda, and act is then not run.
  QTimer::singleShot(0, [act] {
    QWidget* w = QApplication::activeModalWidget();
    QVERIFY(w != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    act(w);
  });
}

}  // namespace

// Every slot builds its own catalogue_fixture, so no slot sees the rows or the pointer position of
// another.
class catalogue_lookup_test : public QObject {
  Q_OBJECT

 private slots:
  void lookup_shows_amounts_and_answers() {
    catalogue_fixture fx;
    fx.add_services(services());
    // Opened only after the rows are in the files. The arguments after the areas are the table,
    // the name of the work area and the order it starts in.
    store::kinyit(fx.areas(), "cikkek", "cikkek", "cikk");
    store::work_area& cikkek = fx.areas().area("cikkek");

    environment env;
    lookup_form form(nullptr, env, cikkek, lookup_kind::services);
    QVERIFY(show_and_wait(&form));
    // Column 2 holds the legal titles. Row 0 is 110111111, the lowest code, as the table was
    // opened in code order.
    QCOMPARE(form.list->model()->data(form.list->model()->index(0, 2)).toString(),
             QStringLiteral("h  e "));
    QCOMPARE(form.amounts[2]->text(), QStringLiteral("1 270,00"));  // the patient's part
    QCOMPARE(form.amounts[4]->text(), QStringLiteral("2 000,00"));  // net at 27 %
    QVERIFY(!save_screenshot(&form, QStringLiteral("cikker")).isEmpty());
    form.search->setFocus();
    // A part of a code is enough: the first code beginning with 1102 is 110222220, and the form
    // moves the table's own pointer there.
    type_chars(form.search, QStringLiteral("1102"));
    // The list follows each letter typed, before the box is left.
    QCOMPARE(QString::fromStdString(cikkek.pointer().text("cikk")), QStringLiteral("110222220"));
    QCOMPARE(form.amounts[2]->text(), QStringLiteral("0,00"));
    // Leaving the box must not search again to another row; it only hands the focus to the list.
    QTest::keyClick(form.search, Qt::Key_Tab);
    QCOMPARE(QString::fromStdString(cikkek.pointer().text("cikk")), QStringLiteral("110222220"));
    QCOMPARE(focused(), static_cast<QWidget*>(form.list->view()));
    // Enter here both answers the code and fills env.cikk and env.cikknev. On the code column env
    // stays as it was, which cikker_with_texts checks.
    QTest::keyClick(form.list->view(), Qt::Key_Return);  // on the name column
    QCOMPARE(form.chosen(), std::string("110222220"));
    QCOMPARE(env.cikk, std::string("110222220"));
    QCOMPARE(env.cikknev, std::string("Súlyfürdő"));
  }

  // The three calls share one env, and each group of checks starts from what the call before left
  // in it, so their order matters.
  void cikker_with_texts() {
    catalogue_fixture fx;
    fx.add_services(services());
    store::kinyit(fx.areas(), "cikkek", "cikkek", "cikk");
    store::work_area& cikkek = fx.areas().area("cikkek");
    environment env;
    // An existing code is answered without a window, and left where the
    // prescription line reads it.
    QCOMPARE(cikker(nullptr, env, cikkek, "110111121"), std::string("110111121"));
    QCOMPARE(env.cikk, std::string("110111121"));
    QCOMPARE(env.cikknev, std::string("Gyógymasszázs csoportos"));

    // A name: the list opens on it; Esc from the name column answers blank
    // and blanks m.cikk and m.cikknev; the pointer stays where the search
    // left it.
    on_next_window([](QWidget* w) {
      auto* form = qobject_cast<lookup_form*>(w);
      // Column 1 is the name column: a text that is not a code opens the list there and not on the
      // codes.
      QCOMPARE(form->list->current_column(), 1);
      QTest::keyClick(form->list->view(), Qt::Key_Escape);
    });
    // Returns only after the window has closed, so the handler registered above has already run
    // when the result is compared.
    QCOMPARE(cikker(nullptr, env, cikkek, "súly"), std::string());
    QCOMPARE(env.cikk, std::string());
    QCOMPARE(env.cikknev, std::string());
    QCOMPARE(QString::fromStdString(cikkek.pointer().text("cikk")), QStringLiteral("110222220"));
    // Searching by name switches the work area to name order, and closing with Esc does not switch
    // it back.
    QCOMPARE(cikkek.pointer().order(), std::string("cikknev"));

    // Enter on the code column answers the code and leaves m.cikk alone.
    on_next_window([](QWidget* w) {
      auto* form = qobject_cast<lookup_form*>(w);
      // The list opens on the name column, so one step left reaches the code column.
      QTest::keyClick(form->list->view(), Qt::Key_Left);
      QCOMPARE(form->list->current_column(), 0);
      QTest::keyClick(form->list->view(), Qt::Key_Return);
    });
    // "gyógym" is completed to "Gyógymasszázs" and the "e" then picks "egyéni" over "csoportos",
    // so the answer is 110111111.
    QCOMPARE(cikker(nullptr, env, cikkek, "gyógym e"), std::string("110111111"));
    // Still blank from the Esc above, which shows that Enter on the code column wrote nothing
    // here.
    QCOMPARE(env.cikk, std::string());
  }

  void side_panel_shows_the_selected_row_or_nothing() {
    catalogue_fixture fx;
    fx.add_entries({row("110111111", "Gyógymasszázs", 3000, 2800, " 50", 1500),
                    row("110555550", "Iszappakolás", 4000, 3500, "100", 3500)});
    // The fund catalogue is opened by its path, as it is no table of the settlement-code folder;
    // "oep" is the name its work area gets.
    store::kinyit(fx.areas(), oep_table_path(fx.areas()), "oep", "cikk");
    store::work_area& oep = fx.areas().area("oep");
    environment env;
    lookup_form form(nullptr, env, oep, lookup_kind::fund_catalogue);
    QVERIFY(show_and_wait(&form));
    QCOMPARE(form.amounts[0]->text(), QStringLiteral("3 000,00"));
    // A search past the last code finds nothing: no row is selected, and
    // the panel shows no figures, also once the list has the focus again.
    form.search->setFocus();
    // Both codes begin with 110, so 999 sorts after the last of them and the search ends at the
    // end of the table.
    type_chars(form.search, QStringLiteral("999"));
    QTest::keyClick(form.search, Qt::Key_Tab);
    QVERIFY(oep.pointer().eof());
    form.list->setFocus();
    // Lets the pending focus and selection events run first; a row selected by them would
    // otherwise show up only after the checks.
    QApplication::processEvents();
    QVERIFY(form.list->view()->selectionModel()->selectedRows().isEmpty());
    // The boxes must be blank, not "0,00": a zero is a real amount, as the fully supported service
    // shows.
    for (QLineEdit* box : form.amounts) QCOMPARE(box->text(), QString());
    QVERIFY(oep.pointer().eof());  // the pointer stayed where the search left it
    // Up goes to the last entry, and its figures show.
    QTest::keyClick(form.list->view(), Qt::Key_Up);
    QCOMPARE(QString::fromStdString(oep.pointer().text("cikk")), QStringLiteral("110555550"));
    QCOMPARE(form.amounts[0]->text(), QStringLiteral("4 000,00"));
  }

  // One code is in both tables and one only in the fund catalogue, so a single walk through the
  // window meets the refused and the accepted take-over.
  void oep_takes_entries_over() {
    catalogue_fixture fx;
    fx.add_services({row("110111111", "Régi masszázs", 2500, 2400)});
    fx.add_entries({row("110111111", "Gyógymasszázs", 3000, 2800, " 50", 1500, " 27", ymd(2024, 7, 1)),
                    row("110555550", "Iszappakolás", 4000, 3500, "100", 3500, " 27", ymd(2024, 7, 1))});
    // Declared before the form, which works on its ctx, so it outlives the form. Its mb records
    // the messages instead of waiting for an answer.
    test_context t;
    t.ctx.areas = &fx.areas();
    oep_form form(nullptr, t.ctx);
    QVERIFY(show_and_wait(&form));
    // Entries cannot be added or edited in this window: the button for a new record is hidden and
    // the name box is disabled.
    QVERIFY(form.gomb->gomb(button::new_record)->isHidden());
    QVERIFY(form.beleptetes->isEnabled());
    QVERIFY(!form.cikknev->isEnabled());
    QVERIFY(!save_screenshot(&form, QStringLiteral("oep")).isEmpty());

    // The window opens on 110111111, which the services already hold, so the click brings the
    // message and adds nothing.
    click_in_window(form.beleptetes);
    QCOMPARE(t.mb.messages().size(), std::size_t{1});
    QCOMPARE(t.mb.messages()[0].text, std::string("Már szerepel a törzsben."));
    QCOMPARE(t.mb.messages()[0].title, std::string("Létező TTT kód!"));

    // Moves on to 110555550, the entry without a service.
    press(*form.gomb, button::next);
    QVERIFY(form.beleptetes->isEnabled());
    click_in_window(form.beleptetes);
    // Still the one message from the first click: a successful take-over shows none.
    QCOMPARE(t.mb.messages().size(), std::size_t{1});
    QCOMPARE(form.ttt->shown_text(), std::string("110555550"));  // stays on the entry
    // One service from the fixture and one taken over.
    QCOMPARE(fx.areas().area("cikkek").table().record_count(), 2u);
  }

  void atarazas_reprices_and_closes() {
    catalogue_fixture fx;
    fx.add_services({row("110111111", "Gyógymasszázs", 2500, 2400, " 50", 1200, "TAM",
                         ymd(2023, 1, 1))});
    fx.add_entries({row("110111111", "Gyógymasszázs", 3000, 2800, " 50", 1500, " 27",
                        ymd(2024, 10, 25))});
    test_context t;  // today is 2024.10.25
    t.ctx.areas = &fx.areas();
    {
      atarazas_form form(nullptr, t.ctx);
      QVERIFY(show_and_wait(&form));
      // The box starts with today's date. The entry above carries the same date in erv, so
      // accepting the form unchanged finds it.
      QCOMPARE(form.validity->shown_text(), std::string("2024.10.25"));
      QVERIFY(!save_screenshot(&form, QStringLiteral("atarazas")).isEmpty());
      click_in_window(form.ok);
      // The inner block destroys the form before the checks that follow, which expect the cikkek
      // area to be closed.
      QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    QCOMPARE(t.mb.messages().size(), std::size_t{1});
    QCOMPARE(t.mb.messages()[0].text, std::string("Az átárazás megtörtént!"));
    QCOMPARE(t.mb.messages()[0].icon, mb_icon::information);
    QVERIFY(!fx.areas().is_open("cikkek"));
    // Repricing left the table closed, so it is opened again to read the stored result.
    store::kinyit(fx.areas(), "cikkek", "cikkek", "cikk");
    store::cursor& s = fx.areas().area("cikkek").pointer();
    QVERIFY(s.seek("110111111"));
    // The catalogue's 3000 is now current and the former 2500 has moved to the old set.
    QCOMPARE(*s.number("far"), Decimal(3000));
    QCOMPARE(*s.number("rfar"), Decimal(2500));
  }
};

// Supplies main with the application object that the windows need. The moc file is included after
// it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(catalogue_lookup_test)
#include "catalogue_lookup_qtest.moc"
