// The report as a PDF, read back with poppler's tools: texts, Hungarian
// letters, totals, page heads and numbers, page count and size, fonts.
#include <QDir>
#include <QPageRanges>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "sample_report.h"
#include "shell/report/report_lines.h"
#include "shell/report/report_pdf.h"
#include "shell/report/report_renderer.h"

using namespace balnex;

// Saves the sample report with save_report_pdf, or draws it through a report_renderer, and checks
// the finished file from outside by running poppler's command-line tools on it and searching what
// they print. The slots share only folder_, in which each uses a path of its own; the layout and
// the rows are built anew in every slot.
class report_pdf_qtest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;

  QString pdf_path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }

  // Reads the count from pdfinfo's "Pages:" line. Without such a line the result is -1, which no
  // real page count equals, so the caller's comparison fails.
  static int pdf_pages(const QString& info) {
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  }

  // The line of the page text that holds `caption`.
  static QString line_with(const QString& text, const QString& caption) {
    // The first matching line wins, so a caption must not turn up earlier in the text as part of
    // another line.
    for (const QString& line : text.split('\n')) {
      if (line.contains(caption)) return line;
    }
    return {};
  }

 private slots:
  void a_long_report_prints_on_numbered_pages() {
    auto layout = test::sample_layout();
    auto rows = test::sample_rows();
    const QString path = pdf_path("lista.pdf");
    const int pages = save_report_pdf(path.toStdString(), layout, rows);
    // Fewer than three pages would leave no middle page between the first and the last to check.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));

    // The report and a picture of its first page beside the window screenshots.
    QDir().mkpath(BALNEX_SCREENSHOTS);
    const QString copy = QStringLiteral(BALNEX_SCREENSHOTS "/report_sample.pdf");
    // QFile::copy does not overwrite, so the copy left by an earlier run has to go first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(path, copy));
    // -f 1 -l 1 limits the picture to the first page; -singlefile keeps a page number out of the
    // file name, to which pdftoppm adds .png itself.
    QVERIFY(
        test::run_tool("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", path,
                                    QStringLiteral(BALNEX_SCREENSHOTS "/report_pdf_page1")}));

    const auto info = test::run_tool("pdfinfo", {path});
    QVERIFY(info);
    QCOMPARE(pdf_pages(*info), pages);
    // A4 upright in points of 1/72 inch: 210 / 25.4 * 72 = 595.3 and 297 / 25.4 * 72 = 841.9. The
    // pattern takes 841 or 842 with or without decimals, so rounding does not matter.
    QVERIFY2(
        info->contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts")),
        qPrintable(*info));

    const auto text = test::run_tool("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"});
    QVERIFY(text);
    // pdftotext puts a form feed after each page, so the split leaves an empty piece behind the
    // last one. It is dropped before the pieces are counted, or the count would be one too high.
    QStringList page_texts = text->split('\f');
    if (page_texts.last().trimmed().isEmpty()) page_texts.removeLast();
    QCOMPARE(page_texts.size(), pages);
    // The heads have to be repeated on each page, so the institution, the print date, the title,
    // the period and the column captions are looked for page by page and not in the whole text.
    for (int page = 0; page < pages; ++page) {
      const QString& on_page = page_texts[page];
      const QString number = QStringLiteral("Oldal: %1 / %2").arg(page + 1).arg(pages);
      QVERIFY2(on_page.contains(number), qPrintable(number));
      for (const char* expected :
           {"ÁRVÍZTŰRŐ GYÓGYFÜRDŐ Kft.", "Nyomtatva: 2024.10.25", "Vényforgalom szolgáltatásonként",
            "Időszak: 2024.10.01 - 2024.10.31", "Sorszám", "Dátum", "Szolgáltatás", "Menny.",
            "Érték"}) {
        QVERIFY2(on_page.contains(QString::fromUtf8(expected)),
                 qPrintable(QStringLiteral("page %1 lacks %2").arg(page + 1).arg(expected)));
      }
    }

    // Every row exactly once, none lost or doubled at a page break.
    for (int n = 1; n <= test::sample_row_count; ++n) {
      // Serials are padded to the same length, so none is part of another: "V1" would also be
      // counted inside "V10", but "V00001" is not found in "V00010".
      const QString serial = QString::fromStdString(test::sample_serial(n));
      QCOMPARE(text->count(serial), 1);
    }

    // Közgyógy has a single service, so its inner and outer group hold the same two rows and both
    // totals read 2 and 1 234,50. The grand total adds the outer groups only: 2 900,75 + 1 234,50
    // = 4 135,25.
    const struct {
      const char* caption;
      const char* count;
      const char* amount;
    } totals[] = {
        {"Gyógyvizes gyógymedence összesen:", "140", "1 400,00"},
        {"Iszappakolás összesen:", "3", "1 500,75"},
        {"Normatív összesen:", "143", "2 900,75"},
        {"Súlyfürdő összesen:", "2", "1 234,50"},
        {"Közgyógy összesen:", "2", "1 234,50"},
        {"Mindösszesen:", "145", "4 135,25"},
    };
    for (const auto& total : totals) {
      const QString line = line_with(*text, QString::fromUtf8(total.caption));
      QVERIFY2(!line.isEmpty(), total.caption);
      // Count and amount must be the last two things on the line. The space demanded before the
      // count keeps a 3 from matching the end of 143.
      QVERIFY2(line.contains(QRegularExpression("\\s" + QString::fromLatin1(total.count) + "\\s+" +
                                                QString::fromUtf8(total.amount) + "\\s*$")),
               qPrintable(line));
    }
    QVERIFY(text->contains(QString::fromUtf8("Jogcím: Közgyógy")));
    QVERIFY(text->contains(QString::fromUtf8("Készítette:")));

    // The remark too long for its column is cut, its neighbour intact.
    const QString last = line_with(*text, QString::fromStdString(test::sample_serial(145)));
    QVERIFY2(last.contains(QString::fromUtf8("Hosszú")), qPrintable(last));
    // The remark starts with "Hosszú" and ends with "VÉGE": finding the first and not the second
    // shows it was cut, not dropped. The end is sought in the whole text, since a wrapped
    // remainder would stand on another line.
    QVERIFY2(!text->contains(QString::fromUtf8("VÉGE")), qPrintable(last));
    QVERIFY2(last.contains(QRegularExpression("\\s1\\s+234,50\\s*$")), qPrintable(last));

    const auto fonts = test::run_tool("pdffonts", {path});
    QVERIFY(fonts);
    // pdffonts prints two heading lines, the column names and a dashed rule, before the first
    // font.
    for (const QString& line : fonts->split('\n').mid(2)) {
      if (line.trimmed().isEmpty()) continue;
      // The font name is looked for as a part of the line, because an embedded subset carries a
      // prefix before its name.
      QVERIFY2(line.contains("DejaVuSans") && line.contains(QRegularExpression("\\byes\\b")),
               qPrintable(line));
    }
  }

  void landscape_layout_gives_landscape_pages_and_replaces_a_file() {
    auto layout = test::sample_layout();
    layout.orientation = page_orientation::landscape;
    vector_report_rows rows(test::f_count);
    // The values follow the order of sample_field and stop at f_ertek, so no remark is given. The
    // amount is a field of its own and is not multiplied by the quantity: 2 and 15 give a total of
    // 15,00.
    rows.add({std::string("Normatív"), std::string("110101001"), std::string("Gyógymedence"),
              std::string("V00001"), Date{}, std::string(""), Decimal(2), Decimal(15)});
    const QString path = pdf_path("fekvo.pdf");
    {
      // The scope closes the old file, and so writes out its buffered text, before the PDF is
      // saved over it.
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("régi tartalom");
    }
    QCOMPARE(save_report_pdf(path.toStdString(), layout, rows), 1);
    const auto info = test::run_tool("pdfinfo", {path});
    QVERIFY(info);
    QVERIFY2(
        info->contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts")),
        qPrintable(*info));
    const auto text = test::run_tool("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"});
    QVERIFY(text);
    QVERIFY(text->contains(QStringLiteral("Oldal: 1 / 1")));
    QVERIFY(line_with(*text, QString::fromUtf8("Mindösszesen:")).contains("15,00"));
  }

  // Pages chosen in the print dialog: only they print, numbered as in the
  // whole report.
  void page_ranges_print_only_the_chosen_pages() {
    auto layout = test::sample_layout();
    auto rows = test::sample_rows();
    // The renderer is used directly because save_report_pdf, as called in the other slots, takes
    // only a path, a layout and rows, and no page ranges.
    const report_renderer renderer(layout, build_report_lines(layout, rows));
    const QString path = pdf_path("masodik.pdf");
    int pages = 0;
    {
      // The scope ends the writer before pdfinfo reads its file; pages is declared outside because
      // the checks still need it.
      QPdfWriter writer(path);
      writer.setPageLayout(report_page_layout(layout));
      QPageRanges second;
      second.addPage(2);
      writer.setPageRanges(second);
      pages = renderer.render(writer);
    }
    // render returns the page count of the whole report, not of what was printed: at least 3 here,
    // while the file holds 1. The same number is the total in "Oldal: 2 / n".
    QVERIFY(pages >= 3);
    const auto info = test::run_tool("pdfinfo", {path});
    QVERIFY(info);
    QCOMPARE(pdf_pages(*info), 1);
    const auto text = test::run_tool("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"});
    QVERIFY(text);
    QVERIFY(text->contains(QStringLiteral("Oldal: 2 / %1").arg(pages)));
    // The first row stands on page 1, so its absence shows that this page was left out.
    QVERIFY(!text->contains(QStringLiteral("V00001")));
  }

  void an_unwritable_path_is_an_error_and_leaves_nothing() {
    auto layout = test::sample_layout();
    auto rows = test::sample_rows();
    // None of the three nested folders exists, so the save has to fail and not create them.
    const QString path = pdf_path("nincs/ilyen/mappa/lista.pdf");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             (void)save_report_pdf(path.toStdString(), layout, rows));
    QVERIFY(QDir(folder_.path()).entryList(QDir::Files).filter("nincs").isEmpty());
  }
};

QTEST_MAIN(report_pdf_qtest)
#include "report_pdf_qtest.moc"
