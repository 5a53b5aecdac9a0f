// Pictures of a record-editing window in each state of the controller:
// Browse, Append and Modify.
#include <QTest>

#include "proba_database.h"
#include "proba_form.h"
#include "window_support.h"

using namespace balnex;
using namespace balnex::editing;
using namespace balnex::editing::testing;

// Takes one picture of the form in each state of the controller, going through Browse, Append and
// Modify in one run. Each edit is left by Undo, so the next picture starts from the unchanged four
// records. Looks are not compared here; the test checks the states and that each picture was
// saved.
class unigomb_screens_test : public QObject {
  Q_OBJECT

 private slots:
  void each_state() {
    test_context t;
    proba_database data({{"A00001", "Gyógyvíz"},
                         {"B00002", "Iszappakolás – Ősforrás"},
                         {"C00003", "Súlyfürdő"},
                         {"D00004", "Tangentor"}});
    proba_form form(data, t.ctx);
    QVERIFY(show_and_wait(&form));
    unigomb& g = *form.gomb;
    click_in_window(g.gomb(button::next));
    // An empty result from save_screenshot counts as a failure to save.
    QVERIFY(!save_screenshot(&form, QStringLiteral("unigomb_browse")).isEmpty());

    click_in_window(g.gomb(button::new_record));
    QCOMPARE(g.state(), edit_state::append);
    QTest::keyClicks(form.kod, "E00005");
    QTest::keyClick(form.kod, Qt::Key_Tab);
    type_chars(form.nev, QStringLiteral("Árvíztűrő tükörfúrógép"));
    QVERIFY(!save_screenshot(&form, QStringLiteral("unigomb_append")).isEmpty());
    // Undo returns to B00002, so the Modify picture shows the same record as the Browse one.
    click_in_window(g.gomb(button::undo));

    click_in_window(g.gomb(button::modify));
    QCOMPARE(g.state(), edit_state::modify);
    QVERIFY(!save_screenshot(&form, QStringLiteral("unigomb_modify")).isEmpty());
    click_in_window(g.gomb(button::undo));
  }
};

QTEST_MAIN(unigomb_screens_test)
#include "unigomb_screens_qtest.moc"
