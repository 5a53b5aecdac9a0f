// The prescription list's window: its start values, the TAJ box's and the
// check boxes' keys, Esc in the service lookup, and the printed report
// read back from its PDF with its totals.
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <QTest>

#include "forglist_fixture.h"
#include "masterdata/catalogue/lookup_form.h"
#include "reports/windows/forglist_form.h"
#include "reports/windows/report_forms.h"
#include "shell/report/report_pdf.h"
#include "statement_window_rig.h"

using namespace balnex;
using namespace balnex::reports;
using namespace balnex::reports::testing;
using editing::testing::click_in_window;
using editing::testing::save_screenshot;
using editing::testing::show_and_wait;

namespace {

// In both items ertek is the sum of terit and tbtam: 3500 + 15000 = 18500 for the bath, 2000 +
// 8000 = 10000 for the mud. Expected totals further down are multiples of these.
const item bath{"211111120", "Gyógyvizes kádfürdő", 10, "18500", "3500", "15000"};
const item mud{"211121140", "Iszappakolás", 5, "10000", "2000", "8000", "  5"};

// September closed: the list starts on October.
void fill(window_rig& rig) {
  rig.env.gyfnev = "Hévízi Gyógyfürdő Kft.";
  rig.f.with_table("ceg", [](store::cursor& c) {
    // The closing date goes into the first row of ceg, and the window takes its start values from
    // it: closed on 2024.09.30, it opens with 2024.10.01 to 2024.10.31.
    c.go_top();
    c.replace_date("tbzar", ymd(2024, 9, 30));
  });
  rig.f.with_table("forghely", [](store::cursor& c) {
    c.append_blank();
    c.replace_text("forghely", "3000");
    c.replace_text("forgnev", "Hévízi Gyógyfürdő gyógyászat");
  });
  rig.f.add_service(bath.cikk, bath.cikknev);
  rig.f.add_service(mud.cikk, mud.cikknev);
  // Prescriptions 1 and 3 sit on the first and last day of October, 4 falls in November. The mud
  // occurs in 1 and 3, the bath in 1, 2 and 4, so a bath list for October has to pick one item out
  // of prescription 1 and drop 3 and 4 whole.
  add_prescriptions(rig.f, {{1, ymd(2024, 10, 1), 1, "123456788", "3000", "M1690", "", {bath, mud}},
                            {2, ymd(2024, 10, 15), 1, "123456788", "3000", "M1690", "", {bath}},
                            {3, ymd(2024, 10, 31), 3, "987654329", "3000", "M1700", "", {mud}},
                            {4, ymd(2024, 11, 4), 1, "123456788", "3000", "M1690", "", {bath}}});
}

// Lets pdftotext write to standard output, the meaning of the final "-". The -layout option keeps
// a table row on one text line, which line_with relies on.
QString pdf_text(const std::filesystem::path& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                        QStringLiteral("UTF-8"), QString::fromStdString(pdf.string()),
                                        QStringLiteral("-")});
  // A timeout of 30 seconds or a failing exit code yields an empty text, and the caller's
  // contains() checks then fail.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page as BALNEX_SCREENSHOTS/<name>.png, to be looked at.
void page_picture(const std::filesystem::path& pdf, const QString& name) {
  // pdftoppm adds .png to the given name itself, and -singlefile keeps it from appending a page
  // number. The outcome is not checked, since the picture is for people and not for the test.
  QDir().mkpath(QStringLiteral(BALNEX_SCREENSHOTS));
  QProcess::execute(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                     QString::fromStdString(pdf.string()),
                     QStringLiteral(BALNEX_SCREENSHOTS) + QLatin1Char('/') + name});
}

// The offscreen platform does not give the window back its activation
// when a lookup over it closes, as a desktop does.
void back_to(QWidget* window) {
  QApplication::setActiveWindow(window);
  // QVERIFY returns from this helper alone; on failure the test is marked failed but the calling
  // slot carries on.
  QVERIFY(QTest::qWaitForWindowActive(window));
}

// The line of the PDF's text that holds `caption`, blanks folded.
QString line_with(const QString& text, const QString& caption) {
  // The first matching line wins, so a caption must be specific: "összesen ***" tells the grand
  // total from "jogcím összesen". Folding blanks frees the expected strings from column widths. No
  // match gives an empty string.
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (line.contains(caption)) return line.simplified();
  return {};
}

}  // namespace

class forglist_window_test : public QObject {
  Q_OBJECT

 private slots:
  void opens_on_the_month_after_the_closing_with_totals_only() {
    window_rig rig;
    fill(rig);
    forglist_form form(nullptr, rig.ctx);
    QVERIFY(show_and_wait(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Nyomtatás"));
    QCOMPARE(focused(), form.from);
    QCOMPARE(form.from->text(), QStringLiteral("2024.10.01"));
    QCOMPARE(form.to->text(), QStringLiteral("2024.10.31"));
    QCOMPARE(form.place->value(), std::string());
    // The fixture adds a single place, so the list holds that one and the blank.
    QCOMPARE(form.place->count(), 2);  // every place, and the blank for all
    QCOMPARE(form.title->value(), std::string());
    QCOMPARE(form.title->count(), 7);
    QCOMPARE(form.afa->value(), std::string());
    QVERIFY(form.service->value().empty() && form.taj->value().empty() && form.bno->value().empty());
    QVERIFY(!form.corrections->isChecked());
    QVERIFY(form.totals_only->isChecked());
    QVERIFY(!save_screenshot(&form, QStringLiteral("forglist")).isEmpty());
    shell::form_registry forms;
    register_report_forms(forms);
    QVERIFY(forms.contains("forglist"));
  }

  void a_table_that_cannot_be_opened_is_told_and_the_window_stays_shut() {
    window_rig rig;
    std::filesystem::remove(rig.f.folder / "forgtet.dbf");
    // Goes through open_forglist, not the form itself, because the failure to open has to come
    // back as a result code: Rejected, with one stop message.
    QCOMPARE(open_forglist(nullptr, rig.ctx), int(QDialog::Rejected));
    QCOMPARE(rig.mb.messages().size(), std::size_t{1});
    QCOMPARE(rig.mb.messages()[0].icon, mb_icon::stop);
  }

  void the_taj_box_refuses_a_wrong_number_and_warns_of_a_foreign_one() {
    window_rig rig;
    fill(rig);
    forglist_form form(nullptr, rig.ctx);
    QVERIFY(show_and_wait(&form));
    // The TAJ check digit for 12345678 is 8: the digits weighted 3 and 7 by turns add up to 188,
    // whose last digit is 8. Ending in 9 the number is wrong and focus stays; 123456788 further
    // down passes.
    type_and_leave(form.taj, QStringLiteral("123456789"));
    QCOMPARE(focused(), form.taj);
    // Eight digits bring a warning but no refusal: focus moves on, and the number is used as a
    // filter as typed.
    type_and_leave(form.taj, QStringLiteral("12345678"));
    QCOMPARE(focused(), form.corrections);
    QCOMPARE(rig.mb.texts(), (std::vector<std::string>{"Hibás TAJ szám!", "Külföldi biztosított ??"}));
    QCOMPARE(rig.mb.messages()[1].title, std::string("Kérem ellenőrizze !"));
    QCOMPARE(form.filters().taj, std::string("12345678"));
    type_and_leave(form.taj, QStringLiteral("123456788"));
    QCOMPARE(focused(), form.corrections);
    // Still two messages, so the correct number caused none.
    QCOMPARE(rig.mb.texts().size(), std::size_t{2});
  }

  void the_check_boxes_take_one_and_zero_and_lead_to_the_print_button() {
    window_rig rig;
    fill(rig);
    forglist_form form(nullptr, rig.ctx);
    QVERIFY(show_and_wait(&form));
    form.corrections->setFocus();
    // Key 1 checks the box and key 0 clears it, whatever its state was; neither moves the focus,
    // which Enter, Tab and Up do.
    QTest::keyClick(form.corrections, Qt::Key_1);
    QVERIFY(form.corrections->isChecked());
    QTest::keyClick(form.corrections, Qt::Key_Return);
    QCOMPARE(focused(), form.totals_only);
    QVERIFY(form.filters().corrections_only);
    QTest::keyClick(form.totals_only, Qt::Key_0);
    QVERIFY(!form.totals_only->isChecked());
    QTest::keyClick(form.totals_only, Qt::Key_Up);
    QCOMPARE(focused(), form.corrections);  // Up goes back
    // Cleared again so that both filters are off at the end, each set by its key and not by its
    // start value.
    QTest::keyClick(form.corrections, Qt::Key_0);
    QTest::keyClick(form.corrections, Qt::Key_Tab);
    QTest::keyClick(form.totals_only, Qt::Key_Return);
    QCOMPARE(focused(), form.print_button);
    QVERIFY(!form.filters().corrections_only);
    QVERIFY(!form.filters().totals_only);
  }

  void esc_in_the_service_lookup_ends_with_the_no_result_message() {
    window_rig rig;
    fill(rig);
    forglist_form form(nullptr, rig.ctx);
    int printed = 0;
    // Replaces the showing of the report by a counter, so the test can tell whether the window got
    // as far as a report at all.
    form.present = [&](const report_layout&, report_row_source&) { ++printed; };
    QVERIFY(show_and_wait(&form));
    // Registered before the Enter that opens the lookup, because the handler must already be
    // waiting when that window appears.
    on_next_window([](QWidget* w) {
      QVERIFY(qobject_cast<masterdata::lookup_form*>(w) != nullptr);
      QTest::keyClick(w, Qt::Key_Escape);
    });
    type_and_leave(form.service, QStringLiteral("iszap"));
    back_to(&form);
    QVERIFY(!form.service->value().empty());  // a name stays in the box
    // The box shows a name but the filter has no code, so the search below finds nothing even
    // though October has mud items.
    QCOMPARE(form.filters().cikk, std::string());
    // The lookup shares the cikkek area with the window, so its order must be back on the code
    // once the lookup is gone.
    QCOMPARE(rig.f.areas->area("cikkek").pointer().order(), std::string("cikk"));
    click_in_window(form.print_button);
    QCOMPARE(rig.mb.texts(), (std::vector<std::string>{std::string(forglist_nothing_text)}));
    QCOMPARE(rig.mb.messages()[0].icon, mb_icon::exclamation);
    QCOMPARE(focused(), form.from);
    // With no rows the message takes the place of the report, and present is never called.
    QCOMPARE(printed, 0);
    QVERIFY(form.isVisible());
  }

  void the_printed_list_and_its_totals_alone_read_back_from_the_pdf() {
    window_rig rig;
    fill(rig);
    forglist_form form(nullptr, rig.ctx);
    const std::filesystem::path pdf = rig.f.program / "forglist.pdf";
    int pages = 0;
    // Takes the same layout and rows the window would show and saves them as a PDF. Both prints of
    // this test write to the same path, so the text must be read before the second print.
    form.present = [&](const report_layout& layout, report_row_source& rows) {
      pages = save_report_pdf(pdf, layout, rows);
    };
    QVERIFY(show_and_wait(&form));
    on_next_window([](QWidget* w) {
      auto* lookup = qobject_cast<masterdata::lookup_form*>(w);
      QVERIFY(lookup != nullptr);
      // Enter on the list accepts the row that the typed "gyógy" led to.
      QTest::keyClick(lookup->list, Qt::Key_Return);
    });
    type_and_leave(form.service, QStringLiteral("gyógy"));  // the bath only
    back_to(&form);
    QCOMPARE(form.filters().cikk, bath.cikk);
    form.totals_only->setFocus();
    // The window starts with totals only, so the box is cleared to get the items printed as well.
    QTest::keyClick(form.totals_only, Qt::Key_0);
    QTest::keyClick(form.totals_only, Qt::Key_Return);
    QCOMPARE(focused(), form.print_button);
    QTest::keyClick(form.print_button, Qt::Key_Space);
    QVERIFY(rig.mb.messages().empty());
    QCOMPARE(pages, 1);
    // After printing, focus returns to the first date while the filters stay set, which the second
    // print below depends on.
    QCOMPARE(focused(), form.from);
    const QString text = pdf_text(pdf);
    page_picture(pdf, QStringLiteral("forglist_pdf"));
    QVERIFY2(text.contains(QStringLiteral("Vényforgalmi lista")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Hévízi Gyógyfürdő Kft.")));
    QVERIFY(text.contains(QStringLiteral("Időszak: 2024.10.01 - 2024.10.31")));
    QVERIFY(text.contains(QStringLiteral("Szolgáltatás: Gyógyvizes kádfürdő (211111120)")));
    // The two October baths, November's left out, then the totals.
    QCOMPARE(text.count(QStringLiteral("211111120")), 3);  // two items and the heading
    // The totals must follow the last item, and the bath of October 15 is the last one in the
    // period.
    QVERIFY(text.indexOf(QStringLiteral("Összesítések:")) > text.lastIndexOf(QStringLiteral("2024.10.15")));
    // Two October baths: 2 x 10 = 20 pieces, 2 x 18500 = 37000, 2 x 3500 = 7000 and 2 x 15000 =
    // 30000.
    QCOMPARE(line_with(text, QStringLiteral("jogcím összesen")),
             QStringLiteral("NORM jogcím összesen 20 37 000,00 7 000,00 30 000,00"));
    // The same figures as the NORM line, because both baths have title 1. Prescription 3, with
    // title 3, holds mud alone and is filtered out.
    QCOMPARE(line_with(text, QStringLiteral("összesen ***")),
             QStringLiteral("MIND összesen *** 20 37 000,00 7 000,00 30 000,00"));
    QVERIFY(text.indexOf(QStringLiteral("jogcím összesen")) < text.indexOf(QStringLiteral("összesen ***")));
    QVERIFY(!text.contains(QStringLiteral("Iszappakolás")));
    QVERIFY(form.isVisible());  // ready for another print

    // Prints again from the same window with the service and dates untouched; the one difference
    // is the totals box.
    form.totals_only->setFocus();
    QTest::keyClick(form.totals_only, Qt::Key_1);
    QTest::keyClick(form.totals_only, Qt::Key_Return);
    QTest::keyClick(form.print_button, Qt::Key_Space);
    const QString totals = pdf_text(pdf);
    QVERIFY2(!totals.contains(QStringLiteral("2024.10.15")), qPrintable(totals));  // no items
    QVERIFY(!totals.contains(QStringLiteral("Összesítések:")));
    QVERIFY(totals.contains(QStringLiteral("Összesítés: csak jogcímenként, szolgáltatásonként")));
    // Leaving the items off the page must not change the sums: they match the full list's grand
    // total.
    QCOMPARE(line_with(totals, QStringLiteral("összesen ***")),
             QStringLiteral("MIND összesen *** 20 37 000,00 7 000,00 30 000,00"));
  }
};

QTEST_MAIN(forglist_window_test)
#include "forglist_qtest.moc"
