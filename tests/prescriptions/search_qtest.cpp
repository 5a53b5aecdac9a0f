// The prescription search forgker: its five columns over the form's forg
// pointer, the four sorting headers and the inert "Forg. hely", the
// search box in the serial and TAJ orders, Enter and double-click
// picking, and Esc going back to the prescription shown before.
#include <QHeaderView>
#include <QTableView>

#include "occasions_window_support.h"
#include "prescriptions/rx_rows.h"
#include "prescriptions/search/forgker_form.h"
#include "rx_company.h"

using namespace balnex;
using namespace balnex::prescriptions;
using namespace balnex::prescriptions::testing;

namespace {

// Sixty prescriptions, serials 1 to 60 in a shuffled record order; two of
// them (17 and 33) of patients whose TAJ begins with 55512.
struct search_company {
  rx_company co;
  search_company() {
    // Needed for the "Forg. hely" column, which shows the name from this table and not the code.
    co.areas().open({"forghely", "", "forghely"});
    store::tagged_table& places = co.areas().area("forghely").table();
    for (auto [code, name] : {std::pair{"3000", "Fürdő pénztár"}, std::pair{"3001", "Uszoda"}}) {
      store::record_buffer r = places.new_record();
      r.set_text("forghely", code);
      r.set_text("forgnev", name);
      places.append(r);
    }
    for (int k = 0; k < 60; ++k) {
      // 37 and 60 share no factor, so k = 0 to 59 gives every serial once, in the order 1, 38, 15
      // and so on.
      const int n = 1 + (k * 37) % 60;
      // These numbers rise with the serial and begin with 300, so the two 555 ones sort last in
      // TAJ order, 33 just before 17.
      std::string taj = std::to_string(300000000 + n * 1013);
      if (n == 33) taj = "555123456";
      if (n == 17) taj = "555129999";
      // Serials n and n + 30 get the same date, since 7 x 30 is a multiple of 30: 30 and 60 both
      // fall on 1 October. The orvos code rises with the serial; odd serials get place 3000, even
      // ones 3001.
      co.add_prescription({.sorszam = n,
                           .datum = ymd(2024, 10, 1).add_days((n * 7) % 30),
                           .orvos = "21" + std::to_string(1000000000000000LL + n * 7919LL),
                           .taj = taj,
                           .forghely = n % 2 ? "3000" : "3001"});
    }
  }
  store::cursor& pointer() { return co.areas().area("forg").pointer(); }
  // Sets the serial order first, because seek looks in the active order; the pointer is left in
  // that order.
  void show_serial(int n) {
    pointer().set_order("sorszam");
    pointer().seek(serial(n));
  }
  // Reads the same forg pointer that the window moves, so it tells which prescription is current
  // both while the window is open and after.
  int current_serial() { return serial_number(pointer().record().raw("sorszam")); }
};

QString cell(forgker_form& form, int row, int column) {
  return form.list->model()->index(row, column).data().toString();
}

void click_header(forgker_form& form, int section) {
  QHeaderView* h = form.header;
  click_at(h->viewport(), QPoint(h->sectionViewportPosition(section) + 6, h->height() / 2));
}

}  // namespace

class search_window_test : public QObject {
  Q_OBJECT

 private slots:
  void opens_on_the_shown_prescription_sorted_by_serial() {
    search_company s;
    s.show_serial(30);
    forgker_form form(nullptr, s.co.areas(), s.co.areas().area("forg"));
    QVERIFY(show_and_wait(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Vények - keresés"));
    QStringList heads;
    for (int c = 0; c < 5; ++c) heads << form.list->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(heads, (QStringList{"Sorszám", "Dátum", "Orvoskód", "TAJ", "Forg. hely"}));
    QCOMPARE(s.pointer().order(), std::string("sorszam"));
    QCOMPARE(form.list->rows().current_row(), 0);  // the shown prescription on top
    QCOMPARE(cell(form, 0, 0), QStringLiteral("    30"));
    QCOMPARE(cell(form, 1, 0), QStringLiteral("    31"));
    // 30 is even and 31 odd, so the names are those of places 3001 and 3000.
    QCOMPARE(cell(form, 0, 4), QStringLiteral("Uszoda"));
    QCOMPARE(cell(form, 1, 4), QStringLiteral("Fürdő pénztár"));
    QCOMPARE(form.list->current_column(), 0);
    QCOMPARE(form.header->section_colour(0), QColor(224, 224, 224));
    for (int c = 1; c < 5; ++c) QCOMPARE(form.header->section_colour(c), QColor(192, 192, 192));
    // Checks the painted header as well as the colours it reports: a pixel near the corner of the
    // sorted section and one of an unsorted section.
    const QImage head = form.header->grab().toImage();
    QCOMPARE(QColor(head.pixel(form.header->sectionViewportPosition(0) + 3, 3)), QColor(224, 224, 224));
    QCOMPARE(QColor(head.pixel(form.header->sectionViewportPosition(2) + 3, 3)), QColor(192, 192, 192));
    QVERIFY(!save_screenshot(&form, QStringLiteral("forgker")).isEmpty());
  }

  void header_clicks_sort_and_forg_hely_does_nothing() {
    search_company s;
    s.show_serial(30);
    forgker_form form(nullptr, s.co.areas(), s.co.areas().area("forg"));
    QVERIFY(show_and_wait(&form));
    const char* tags[] = {"sorszam", "datum", "orvos", "taj"};
    // The list opens sorted by section 0, so a click there shows a change only after another
    // column has been active.
    for (int section : {1, 2, 3, 0}) {
      click_header(form, section);
      QCOMPARE(s.pointer().order(), std::string(tags[section]));
      QCOMPARE(form.header->active(), section);
      QCOMPARE(s.current_serial(), 30);
      QCOMPARE(form.list->rows().current_row(), 0);
      QCOMPARE(form.list->current_column(), section);
      QCOMPARE(form.header->section_colour(section), QColor(224, 224, 224));
    }
    // A sorting click brings the current row to the top, so the Down key first moves to row 1: had
    // the fifth header re-sorted, the row would be 0 again.
    click_header(form, 2);
    QTest::keyClick(form.list->view(), Qt::Key_Down);
    const int below = s.current_serial();
    click_header(form, 4);
    QCOMPARE(s.pointer().order(), std::string("orvos"));
    QCOMPARE(form.header->active(), 2);
    QCOMPARE(s.current_serial(), below);
    QCOMPARE(form.list->rows().current_row(), 1);
  }

  void serial_42_typed_and_enter_picks_it() {
    search_company s;
    s.show_serial(5);
    forgker_form form(nullptr, s.co.areas(), s.co.areas().area("forg"));
    QVERIFY(show_and_wait(&form));
    form.search->setFocus();
    QTest::keyClicks(form.search, QStringLiteral("    42"));
    // Enter in the box only searches; it takes a second Enter, in the list, to pick the row and
    // close the window.
    QTest::keyClick(form.search, Qt::Key_Return);
    QCOMPARE(s.current_serial(), 42);
    QCOMPARE(cell(form, form.list->rows().current_row(), 0), QStringLiteral("    42"));
    QTest::keyClick(form.list->view(), Qt::Key_Return);
    QVERIFY(!form.isVisible());
    QVERIFY(form.kilep_adat());
    QCOMPARE(s.current_serial(), 42);
  }

  void five_digits_of_a_taj_find_the_patient_and_a_double_click_picks() {
    search_company s;
    s.show_serial(5);
    forgker_form form(nullptr, s.co.areas(), s.co.areas().area("forg"));
    QVERIFY(show_and_wait(&form));
    click_header(form, 3);
    form.search->setFocus();
    QTest::keyClicks(form.search, QStringLiteral("55512"));
    // Tab starts the search as Enter does. In TAJ order the five digits land on the first number
    // that begins with them.
    QTest::keyClick(form.search, Qt::Key_Tab);
    QCOMPARE(s.current_serial(), 33);  // 555123456, before 555129999
    const int row = form.list->rows().current_row();
    QCOMPARE(cell(form, row, 3), QStringLiteral("555123456"));
    QCOMPARE(cell(form, row + 1, 3), QStringLiteral("555129999"));
    QTableView* view = form.list->view();
    // The click falls on the row below the current one, so the picked serial must be that of the
    // clicked row, 17, not the 33 found.
    double_click_at(view->viewport(), view->visualRect(view->model()->index(row + 1, 1)).center());
    QVERIFY(!form.isVisible());
    QVERIFY(form.kilep_adat());
    QCOMPARE(s.current_serial(), 17);
  }

  void escape_after_moving_shows_the_prescription_of_before() {
    search_company s;
    s.show_serial(30);
    s.pointer().set_order("");  // the caller's order, given back afterwards
    window_context w(s.co.areas());
    // Starts true, so the false checked below can only come from forgker.
    bool picked = true;
    // Set up before forgker is called, as that call returns only when the window closes; the Esc
    // at the end is what closes it.
    on_next_modal([&](QWidget* wnd) {
      auto* form = qobject_cast<forgker_form*>(wnd);
      QVERIFY(form != nullptr);
      click_header(*form, 1);
      for (int i = 0; i < 5; ++i) QTest::keyClick(form->list->view(), Qt::Key_Down);
      QVERIFY(s.current_serial() != 30);
      QTest::keyClick(form->list->view(), Qt::Key_Escape);
    });
    picked = forgker(nullptr, w.ctx);
    QVERIFY(!picked);
    QCOMPARE(s.current_serial(), 30);
    QCOMPARE(s.pointer().order(), std::string());

    // Esc in the search box after a search.
    on_next_modal([&](QWidget* wnd) {
      auto* form = qobject_cast<forgker_form*>(wnd);
      QVERIFY(form != nullptr);
      form->search->setFocus();
      // The short form without leading blanks finds serial 12 too.
      QTest::keyClicks(form->search, QStringLiteral("12"));
      QTest::keyClick(form->search, Qt::Key_Return);
      QCOMPARE(s.current_serial(), 12);
      form->search->setFocus();
      QTest::keyClick(form->search, Qt::Key_Escape);
    });
    QVERIFY(!forgker(nullptr, w.ctx));
    QCOMPARE(s.current_serial(), 30);
  }
};

// Supplies main(). The class has Q_OBJECT in a .cpp file, so the moc output is included after it.
QTEST_MAIN(search_window_test)
#include "search_qtest.moc"
