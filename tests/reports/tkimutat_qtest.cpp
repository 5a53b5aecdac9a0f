// The window of the treatment statement: its dates and their
// keyboard-only checks, the service choice ("*", a code, the lookup), and
// how the window goes on after a run.
#include <QTimer>
#include <QTest>

#include "masterdata/catalogue/lookup_form.h"
#include "reports/windows/tkimutat_form.h"
#include "statement_window_rig.h"

using namespace balnex;
using namespace balnex::reports;
using namespace balnex::reports::testing;
using editing::testing::click_in_window;
using editing::testing::save_screenshot;
using editing::testing::show_and_wait;

namespace {

constexpr const char* bath = "211111120";
constexpr const char* mud = "211121140";

// One record with an occasion of each service, both given in early October. A range in October
// thus finds something to count and one in November nothing.
void add_services(statement_fixture& f) {
  f.add_service(bath, "Gyógyvizes kádfürdő");
  f.add_service(mud, "Iszappakolás");
  f.add({{.serial = 1,
          .datum = ymd(2024, 10, 2),
          .occasions = {{bath, 1, ymd(2024, 10, 2), amount("1270")},
                        {mud, 1, ymd(2024, 10, 3), amount("1270")}}}});
}

}  // namespace

// Qt Test runs each private slot as a test of its own. The slots build their own rig and form, so
// no dates, messages or open tables pass from one to the next.
class tkimutat_test : public QObject {
  Q_OBJECT

 private slots:
  void opens_with_empty_dates_and_the_button_enabled() {
    window_rig rig;
    // Declared after the rig and so destroyed before it, while the context and the picker it was
    // given still exist.
    tkimutat_form form(nullptr, rig.ctx, rig.picker);
    QVERIFY(show_and_wait(&form));
    QCOMPARE(form.windowTitle(),
             QStringLiteral("Teljesített  OEP-es kezelések kimutatása Excel táblában"));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(focused(), form.from);
    // An empty date box still shows the dots and blanks of its mask, so its text is not an empty
    // string.
    QCOMPARE(form.from->text(), QStringLiteral("    .  .  "));
    QVERIFY(form.run_button->isEnabled());
    // The code is not typed here; it follows from what is entered in the service box.
    QVERIFY(form.code->isReadOnly());
    QCOMPARE(form.excel_place->text(), QStringLiteral("\\balnex\\excel"));
    QVERIFY(!save_screenshot(&form, QStringLiteral("tkimutat")).isEmpty());
  }

  // Leaving a date box by Return or Tab checks it and keeps the focus there on a refusal; a mouse
  // click elsewhere passes unchecked. The refusals are silent, as the empty message list at the
  // end shows.
  void empty_or_reversed_dates_are_refused_by_key_and_passed_by_mouse() {
    window_rig rig;
    tkimutat_form form(nullptr, rig.ctx, rig.picker);
    QVERIFY(show_and_wait(&form));
    QTest::keyClick(form.from, Qt::Key_Return);
    QCOMPARE(focused(), form.from);  // empty
    type_and_leave(form.from, QStringLiteral("20241010"));
    QCOMPARE(focused(), form.to);
    QTest::keyClick(form.to, Qt::Key_Tab);
    QCOMPARE(focused(), form.to);  // empty
    type_and_leave(form.to, QStringLiteral("20241009"));
    QCOMPARE(focused(), form.to);  // before the start
    click_in_window(form.service);
    QCOMPARE(focused(), form.service);  // the mouse goes there unchecked
    // An end equal to the start is accepted, so a range of a single day is possible.
    type_and_leave(form.to, QStringLiteral("20241010"));
    QCOMPARE(focused(), form.service);
    QVERIFY(rig.mb.messages().empty());
  }

  void the_service_box_takes_a_star_a_code_or_the_lookups_answer() {
    window_rig rig;
    add_services(rig.f);
    tkimutat_form form(nullptr, rig.ctx, rig.picker);
    QVERIFY(show_and_wait(&form));

    type_and_leave(form.service, QStringLiteral("*"));
    QCOMPARE(form.service->text(), QStringLiteral("Minden kezelés"));
    QCOMPARE(form.code->text(), QString());

    // The leading blank must not keep the text from being taken as a code. Nothing is set up to
    // answer a window here, as none may open.
    type_and_leave(form.service, QStringLiteral(" 211121140"));  // a code: no window
    QCOMPARE(form.code->text(), QStringLiteral("211121140"));
    QCOMPARE(form.service->text(), QStringLiteral("Iszappakolás"));

    // Has to be set up before the typing: the lookup is modal, so the key press does not return
    // until it closes. The timer fires inside the lookup's own event loop and answers it from
    // there.
    on_next_window([](QWidget* w) {
      auto* lookup = qobject_cast<masterdata::lookup_form*>(w);
      QVERIFY(lookup != nullptr);
      QTest::keyClick(lookup->list, Qt::Key_Return);  // the row the name found
    });
    type_and_leave(form.service, QStringLiteral("gyógy"));
    QCOMPARE(form.code->text(), QStringLiteral("211111120"));
    QCOMPARE(form.service->text(), QStringLiteral("Gyógyvizes kádfürdő"));
    // After a search by name the catalogue must stand in cikk order.
    QCOMPARE(rig.f.areas->area("cikkek").pointer().order(), std::string("cikk"));

    // Escape gives up the lookup. The code found by the step before must not linger, while the
    // typed text stays in the box.
    on_next_window([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    type_and_leave(form.service, QStringLiteral("iszap"));
    QCOMPARE(form.code->text(), QString());  // every service
    QCOMPARE(form.service->text(), QStringLiteral("iszap"));
  }

  void nothing_to_count_is_told_and_the_window_stays() {
    window_rig rig;
    add_services(rig.f);
    tkimutat_form form(nullptr, rig.ctx, rig.picker);
    QVERIFY(show_and_wait(&form));
    type_and_leave(form.from, QStringLiteral("20241101"));
    type_and_leave(form.to, QStringLiteral("20241130"));
    click_in_window(form.run_button);
    QCOMPARE(rig.mb.texts(),
             std::vector<std::string>{"A megadott paraméterek alapján\nnincs kimutatható forgalom!"});
    QVERIFY(form.isVisible());
    QVERIFY(form.notice->isHidden());
    // The folder is not asked for when there is nothing to write.
    QVERIFY(rig.picker.requests().empty());
  }

  void a_written_statement_is_told_and_closes_the_window() {
    window_rig rig;
    add_services(rig.f);
    // Must be set before the click, because the run asks for the folder then. The rig has already
    // created this one.
    rig.picker.answer = rig.f.program / "excel";
    tkimutat_form form(nullptr, rig.ctx, rig.picker);
    QVERIFY(show_and_wait(&form));
    type_and_leave(form.from, QStringLiteral("20241001"));
    type_and_leave(form.to, QStringLiteral("20241031"));
    type_and_leave(form.service, QStringLiteral("211111120"));
    click_in_window(form.run_button);
    const std::filesystem::path file =
        rig.f.program / "excel" / "Teljesített kezelések 2024.10.01_2024.10.31.XLSX";
    QCOMPARE(rig.mb.texts(), std::vector<std::string>{file.string() + " kimutatás elkészült."});
    QVERIFY(std::filesystem::is_regular_file(file));
    // The window closes itself as accepted, with no further key or click from the test.
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY2(!rig.f.areas->is_open("cikkek"), "its tables are closed");
  }
};

// Supplies main with the application object that widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tkimutat_test)
#include "tkimutat_qtest.moc"
