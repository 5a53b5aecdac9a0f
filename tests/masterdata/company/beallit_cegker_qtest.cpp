// The first-use settings (its two checks and no other way out) and the
// choice of the settlement code.
#include <QTest>

#include "company_window_support.h"
#include "masterdata/company/beallit_form.h"
#include "masterdata/company/cegker_form.h"
#include "masterdata/company/company_forms.h"

using namespace balnex;
using namespace balnex::masterdata;
using namespace balnex::masterdata::testing;

// Opens both dialogs on a temporary program folder, drives them with simulated keys and clicks,
// and then reads the tables back. Each test builds its own window_rig, so the stored rows and the
// recorded messages start fresh. The helpers prepare or read tables through with_table, which
// closes its area again before returning, so a table can be looked at while a form is still open.
// Table changes that a form must see on opening therefore come before its constructor.
class beallit_cegker_test : public QObject {
  Q_OBJECT

  static void empty_settlement_state(window_rig& r) {
    // Relies on ceg already holding a record. The empty date trips the first check and the zero
    // serial the second.
    r.f.with_table("ceg", [](store::cursor& c) {
      c.go_top();
      c.replace_date("tbzar", Date{});
      (void)c.replace_number("tbsorsz", Decimal(0));
    });
  }
  static void add_codes(window_rig& r) {
    // A path is needed here because cegek lies in the program folder; a bare name would mean a
    // table of the container.
    r.f.with_table((r.f.program / "cegek").string(), [](store::cursor& c) {
      for (const auto& [name, code] : {std::pair{"Gyógyfürdő Kft.", "123456"},
                                       std::pair{"Termál Zrt.", "654321"}}) {
        c.append_blank();
        c.replace_text("gyfnev", name);
        c.replace_text("varos", "Hévíz");
        // The code is stored scrambled and so goes in raw, while the name in this table is plain
        // text.
        c.replace_raw("tbkod", CRYPT_text(code));
      }
    });
  }
  static std::string stored_aktdir(window_rig& r) {
    std::string a;
    r.f.with_table((r.f.program / "balnex").string(), [&](store::cursor& c) {
      c.go_top();
      a = c.text("aktdir");
    });
    return a;
  }

 private slots:
  void beallit_shows_both_faults_and_closes_only_when_set() {
    window_rig r;
    empty_settlement_state(r);
    beallit_form form(nullptr, r.ctx);
    QVERIFY(show_and_wait(&form));
    QVERIFY(!save_screenshot(&form, "beallit").isEmpty());
    // Escape must not get past the two checks.
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QTest::mouseClick(form.ok_button(), Qt::LeftButton);
    // One click reports both faults, the date before the serial.
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Hibás utolsó TB elszámolás időszak!",
                                                     "Hibás utolsó TB sorszám!"}));
    QVERIFY(form.isVisible());
    // Written straight into ceg as each box is left.
    form.boxes().tbzar->set_value(ymd(2004, 9, 30));
    QVERIFY(form.boxes().tbzar->leave());
    form.boxes().tbsorsz->set_value(Decimal(5));
    QVERIFY(form.boxes().tbsorsz->leave());
    Date tbzar;
    // Read before OK is clicked, so the date can only have come from leaving the box.
    r.f.with_table("ceg", [&](store::cursor& c) {
      c.go_top();
      tbzar = *c.date("tbzar");
    });
    QCOMPARE(tbzar, ymd(2004, 9, 30));
    r.mb.clear_records();
    QTest::mouseClick(form.ok_button(), Qt::LeftButton);
    QVERIFY(r.mb.messages().empty());
    QCOMPARE(form.result(), int(QDialog::Accepted));
  }

  void cegker_marks_the_current_code_and_its_exit_changes_nothing() {
    window_rig r;
    add_codes(r);
    const std::string before = stored_aktdir(r);
    // This exit only closes the window; running the callback fails the test.
    cegker_form form(nullptr, r.ctx, [] { QFAIL("the program must not end"); });
    QVERIFY(show_and_wait(&form));
    // Row 0 is 123456, the code whose folder D123456 the fixture works in.
    QCOMPARE(form.current_code_row(), 0);
    QCOMPARE(form.grid()->model()->data(form.grid()->model()->index(1, 2)).toString(),
             QStringLiteral("654321"));
    QCOMPARE(form.grid()->currentIndex().column(), 0);
    // Green while another row is selected; the other row is not green.
    form.grid()->setCurrentIndex(form.grid()->model()->index(1, 0));
    const QImage shot = form.grid()->viewport()->grab().toImage();
    const auto edge = [&](int row) {
      const QRect cell = form.grid()->visualRect(form.grid()->model()->index(row, 1));
      // Samples a point 3 pixels inside the right edge at mid height, away from the middle of the
      // cell where text may cover the background. For a cell 100 wide the offset from the centre
      // is 47.
      return shot.pixelColor(cell.center() + QPoint(cell.width() / 2 - 3, 0));
    };
    QCOMPARE(edge(0), cegker_form::current_code_colour());
    QVERIFY(edge(1) != cegker_form::current_code_colour());
    QVERIFY(!save_screenshot(&form, "cegker").isEmpty());
    QTest::mouseClick(form.exit_button(), Qt::LeftButton);
    QCOMPARE(stored_aktdir(r), before);
    QVERIFY(r.mb.messages().empty());
  }

  void choosing_a_code_stores_it_and_ends_the_program() {
    window_rig r;
    add_codes(r);
    bool ended = false;
    shell::form_registry forms;
    register_company_forms(forms, [&] { ended = true; });
    QVERIFY(forms.contains("ceg") && forms.contains("beallit"));
    // Held by pointer so that the form can be destroyed before the last check.
    auto form = std::make_unique<cegker_form>(nullptr, r.ctx, [&] { ended = true; });
    QVERIFY(show_and_wait(form.get()));
    form->grid()->setCurrentIndex(form->grid()->model()->index(1, 0));
    QTest::keyClick(form->grid(), Qt::Key_Return);
    QVERIFY(ended);
    QCOMPARE(form->result(), int(QDialog::Accepted));
    // Row 1 is 654321, and the stored folder is "D" plus the code under the program folder.
    QCOMPARE(stored_aktdir(r), (r.f.program / "D654321").string());
    QCOMPARE(r.mb.texts(), (std::vector<std::string>{"Indítsa újra!"}));
    QCOMPARE(r.mb.messages()[0].title, std::string("A program most kilép."));
    // The form must be gone first: the empty alias list then shows that it left no table open.
    form.reset();
    QVERIFY(r.f.areas->aliases().empty());
  }
};

QTEST_MAIN(beallit_cegker_test)
#include "beallit_cegker_qtest.moc"
