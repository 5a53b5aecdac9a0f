// The printed services list: rendered to PDF in name order and read back
// with pdftotext, Hungarian letters and amounts in screen form included.
#include <QTest>

#include <cstdio>
#include <string>

#include "catalogue_fixture.h"
#include "masterdata/catalogue/catalogue_reports.h"
#include "shell/report/report_pdf.h"
#include "store/cursor/work_area_routines.h"

using namespace balnex;
using namespace balnex::masterdata;
using namespace balnex::masterdata::testing;

namespace {

// Runs pdftotext through the shell, so the program must be on the search path; "-" sends the text
// to standard output and -layout keeps the columns side by side. If it cannot run, the text comes
// back empty and the first contains check fails.
std::string pdf_text(const std::filesystem::path& pdf) {
  const std::string cmd = "pdftotext -layout '" + pdf.string() + "' -";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace

class catalogue_report_test : public QObject {
  Q_OBJECT

 private slots:
  void services_list_reads_back_from_the_pdf() {
    catalogue_fixture f;
    // The lower code has the later name, so code order and name order differ and the last check
    // can tell them apart.
    f.add_services({row("110111111", "Súlyfürdő", Decimal::from_integer(1800),
                        Decimal::from_integer(1500), " 50", Decimal::from_integer(750)),
                    row("110222220", "Gyógymasszázs egyéni", Decimal::from_integer(2540),
                        Decimal::from_integer(2540), "100", Decimal::from_integer(2540), " 27")});
    // Opening in name order decides the order of the printed rows, because catalogue_report_rows
    // follows the pointer's order.
    store::kinyit(f.areas(), "cikkek", "cikkek", "cikknev");
    store::cursor& pointer = f.areas().find("cikkek")->pointer();
    vector_report_rows rows = catalogue_report_rows(pointer);
    // Inside the temporary folder, so the fixture removes it.
    const auto pdf = f.program_folder() / "cikkek.pdf";
    const int pages = save_report_pdf(
        pdf, service_report_layout("Forrásliget Gyógyfürdő Kft.", ymd(2024, 10, 25)), rows);
    QCOMPARE(pages, 1);
    const QString text = QString::fromStdString(pdf_text(pdf));
    QVERIFY2(text.contains(QString::fromUtf8("Forrásliget Gyógyfürdő Kft.")), qPrintable(text));
    QVERIFY(text.contains(QString::fromUtf8("Gyógymasszázs egyéni")));
    QVERIFY(text.contains(QString::fromUtf8("2 540,00")));
    // A name that is not found has index -1, so a missing Súlyfürdő fails this check as well.
    QVERIFY(text.indexOf(QString::fromUtf8("Gyógymasszázs")) < text.indexOf(QString::fromUtf8("Súlyfürdő")));
  }
};

QTEST_MAIN(catalogue_report_test)
#include "catalogue_report_qtest.moc"
