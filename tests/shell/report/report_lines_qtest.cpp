// The report's plain parts: lines from rows (groups, totals, formats,
// faults), column placing, pagination, and cutting text to a column.
#include <QFont>
#include <QFontMetricsF>
#include <QtTest>
#include <stdexcept>

#include "sample_report.h"
#include "shell/report/report_columns.h"
#include "shell/report/report_lines.h"
#include "shell/report/report_pagination.h"
#include "shell/report/report_text_fit.h"
#include "shell/report/report_wording.h"

using namespace balnex;

namespace {

// One line as "kind|caption|cell;cell;..." for compact comparison.
QString describe(const report_line& line) {
  // Indexed by the numeric value of line_kind, so the names must stand in the order of that enum,
  // and a new kind needs a new entry.
  static const char* kinds[] = {"row", "head", "total", "grand", "closing"};
  QString text = QString::fromLatin1(kinds[static_cast<int>(line.kind)]) + '|' +
                 QString::fromStdString(line.caption) + '|';
  // A separator follows every cell, the last one too, so blank cells stay countable: a total with
  // five blank cells before its sums starts with five semicolons.
  for (const auto& cell : line.cells) text += QString::fromStdString(cell.text) + ';';
  return text;
}

}  // namespace

// Goes from building the lines to placing them. The first tests turn rows into lines and values
// into text, and the later ones use plain numbers for widths and heights, so only the text cutting
// needs a real font.
class report_lines_qtest : public QObject {
  Q_OBJECT

 private slots:
  void groups_open_and_close_with_their_totals() {
    auto layout = test::sample_layout();
    auto rows = test::sample_rows();
    const auto lines = build_report_lines(layout, rows);

    QStringList heads_and_totals;
    int row_lines = 0;
    for (const auto& line : lines) {
      // Row lines are only counted, so the expected list stays short and shows the order that
      // matters: an inner total comes before its outer total, and the next outer head follows
      // both.
      if (line.kind == line_kind::row) {
        ++row_lines;
      } else {
        heads_and_totals << describe(line);
      }
    }
    QCOMPARE(row_lines, test::sample_row_count);
    // The sums add up level by level: 140 and 3 make 143 for Normatív, and with the 2 of Közgyógy
    // 145 in all. The amounts go the same way: 1 400,00 + 1 500,75 = 2 900,75, then + 1 234,50 = 4
    // 135,25.
    const QStringList expected = {
        "head|Jogcím: Normatív|",
        "head|Gyógyvizes gyógymedence|",
        "total|Gyógyvizes gyógymedence összesen:|;;;;;140;1 400,00;",
        "head|Iszappakolás|",
        "total|Iszappakolás összesen:|;;;;;3;1 500,75;",
        "total|Normatív összesen:|;;;;;143;2 900,75;",
        "head|Jogcím: Közgyógy|",
        "head|Súlyfürdő|",
        "total|Súlyfürdő összesen:|;;;;;2;1 234,50;",
        "total|Közgyógy összesen:|;;;;;2;1 234,50;",
        "grand|Mindösszesen:|;;;;;145;4 135,25;",
        "closing|Készítette: ......................|",
    };
    QCOMPARE(heads_and_totals, expected);
    QCOMPARE(describe(lines[2]),
             QString("row||V00001;2024.10.02;123456788;Gyógyvizes gyógymedence;;1;10,00;"));
  }

  // An inner key that repeats under a new outer key still starts a new
  // inner group; texts that differ only in trailing blanks are one key.
  void keys_compare_like_table_texts() {
    report_layout layout;
    // The second argument is the field of the row to read. The columns show fields 2 and 3, while
    // the groups use fields 0 and 1, so a grouping key need not be printed as a column.
    layout.columns = {text_column("Név", 2, 10), number_column("Összeg", 3, 10, 2, true)};
    // An empty head text gives no head line, and the empty grand total caption below suppresses
    // that line too. In the total caption %1 is replaced by the key.
    layout.groups = {group_by(0, "", "%1:"), group_by(1, "", "  %1:")};
    layout.grand_total_caption = "";
    vector_report_rows rows(4);
    // The first two rows differ in their keys only by trailing blanks, so they share one group
    // with the total 1 + 2 = 3. The third row repeats x under B and starts a new inner group with
    // the total 4.
    rows.add({std::string("A"), std::string("x"), std::string("a1"), Decimal(1)});
    rows.add({std::string("A  "), std::string("x "), std::string("a2"), Decimal(2)});
    rows.add({std::string("B"), std::string("x"), std::string("b1"), Decimal(4)});
    // The inner key changes from a text to a number, which closes the x group and shows as "7" in
    // the caption. The total of B is then 4 + 8 = 12.
    rows.add({std::string("B"), Decimal(7), std::string("b2"), Decimal(8)}, row_style::bold);
    const auto lines = build_report_lines(layout, rows);
    QStringList got;
    for (const auto& line : lines) got << describe(line);
    const QStringList expected = {"row||a1;1,00;",   "row||a2;2,00;",     "total|  x:|;3,00;",
                                  "total|A:|;3,00;", "row||b1;4,00;",     "total|  x:|;4,00;",
                                  "row||b2;8,00;",   "total|  7:|;8,00;", "total|B:|;12,00;"};
    QCOMPARE(got, expected);
    // Index 6 is the row b2, the one added with the bold style; index 4 is b1, which was added
    // without it.
    QVERIFY(lines[6].bold);
    QVERIFY(!lines[4].bold);
  }

  void values_are_formatted_in_screen_form_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("value_type");  // 0 blank, 1 text, 2 decimal, 3 date
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    const int text = static_cast<int>(cell_kind::text), dec = static_cast<int>(cell_kind::decimal),
              date = static_cast<int>(cell_kind::date);
    QTest::newRow("thousands and comma") << dec << 2 << 2 << "1234.5"
                                         << "1 234,50";
    QTest::newRow("millions negative") << dec << 2 << 2 << "-1234567.891"
                                       << "-1 234 567,89";
    // Rounding to the even neighbour would give -2 here, so this row tells the two rules apart.
    QTest::newRow("no decimals, rounds half away") << dec << 0 << 2 << "-2.5"
                                                   << "-3";
    // A blank stays blank, which keeps it distinct from a zero; that would print as 0,00.
    QTest::newRow("blank number") << dec << 2 << 0 << ""
                                  << "";
    QTest::newRow("date") << date << 0 << 3 << "2024.02.29"
                          << "2024.02.29";
    QTest::newRow("blank date") << date << 0 << 0 << ""
                                << "";
    QTest::newRow("text keeps leading, drops trailing blanks") << text << 0 << 1 << "  12  "
                                                               << "  12";
    // A text column can still receive a number, and then the column's own count of decimals
    // applies: one decimal gives 1 000,0.
    QTest::newRow("number in a text column") << text << 1 << 2 << "1000"
                                             << "1 000,0";
    QTest::newRow("date in a text column") << text << 0 << 3 << "2024.10.25"
                                           << "2024.10.25";
  }
  void values_are_formatted_in_screen_form() {
    QFETCH(int, kind);
    QFETCH(int, decimals);
    QFETCH(int, value_type);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Starts as a text column only to have a complete one; the kind and the decimals are then
    // taken from the table row.
    report_column column = text_column("x", 0, 10);
    column.kind = static_cast<cell_kind>(kind);
    column.decimals = decimals;
    // Left as it is for value type 0, because a default report_value is the blank one.
    report_value v;
    const std::string raw = value.toStdString();
    if (value_type == 1) v = raw;
    // The parse result is dereferenced without a check, so a number or date in the table has to be
    // well formed.
    if (value_type == 2) v = *Decimal::parse(raw);
    if (value_type == 3) v = *Date::parse_text(raw);
    QCOMPARE(QString::fromStdString(format_report_value(column, v)), expected);
  }

  void own_format_replaces_the_built_in_one() {
    report_column column = number_column("Jogcím", 0, 10, 0);
    // The function gets the value itself and not its formatted text. It picks out the Decimal with
    // std::get, which throws for another type, so it suits only a column that brings numbers.
    column.format = [](const report_value& v) {
      return std::get<Decimal>(v) == Decimal(3) ? "Közgyógy" : "?";
    };
    QCOMPARE(format_report_value(column, Decimal(3)), std::string("Közgyógy"));
  }

  void faults_of_the_report_module_are_named() {
    // Both arguments are taken by value, so a case works on copies. QFAIL and QVERIFY2 return only
    // from this lambda: after a failed case the next ones still run, and the test is marked as
    // failed all the same.
    auto expect_fault = [](report_layout layout, vector_report_rows rows, const char* part) {
      try {
        (void)build_report_lines(layout, rows);
        QFAIL("no fault reported");
      } catch (const std::invalid_argument& e) {
        const QString message = QString::fromUtf8(e.what());
        // The message must name the report as well as the fault, which is why the layout below is
        // called "lista".
        QVERIFY2(message.contains("'lista'") && message.contains(QString::fromUtf8(part)),
                 e.what());
      }
    };
    report_layout layout;
    layout.name = "lista";
    layout.columns = {text_column("Név", 0, 10), number_column("Összeg", 1, 10, 2, true)};
    vector_report_rows rows(2);
    rows.add({std::string("a"), Decimal(1)});
    // The text looks like a number but is still refused, as the type counts and not the content.
    // It is the second row added, and the message counts from 1, so it says row 2.
    rows.add({std::string("b"), std::string("12")});
    expect_fault(layout, rows, "row 2: column 'Összeg' shows numbers, the row brings a text");

    auto text_total = layout;
    // Only columns with numbers can be summed. The source has no rows in this case, so the fault
    // has to be found from the layout alone.
    text_total.columns[0].total = true;
    expect_fault(text_total, vector_report_rows(2), "column 'Név' is totalled");

    auto no_columns = layout;
    no_columns.columns.clear();
    expect_fault(no_columns, vector_report_rows(2), "no columns");

    vector_report_rows narrow(1);
    // The row is complete for a source of one field, but the second column reads field 1, so the
    // lines cannot be built. The next check is the opposite case: two values do not go into a
    // one-field row.
    narrow.add({std::string("a")});
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)build_report_lines(layout, narrow));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, narrow.add({Decimal(1), Decimal(2)}));
  }

  void empty_source_still_gives_the_grand_total() {
    auto layout = test::sample_layout();
    vector_report_rows rows(test::f_count);
    const auto lines = build_report_lines(layout, rows);
    // No row means no group was opened, so there are no heads or group totals; what is left is the
    // grand total with zero sums and the closing line.
    QCOMPARE(lines.size(), std::size_t{2});
    QCOMPARE(describe(lines[0]), QString("grand|Mindösszesen:|;;;;;0;0,00;"));
  }

  void columns_share_the_page() {
    std::vector<report_column> columns = {text_column("a", 0, 10), wide_text_column("b", 1),
                                          text_column("c", 2, 5), wide_text_column("d", 3, 3)};
    // The arguments are the width of one character, the page width and the gap. Columns a and c
    // take 10 and 5 characters, 20 and 10 units; b and d share the rest by their weights of 1 and
    // 3.
    auto spans = place_columns(columns, 2.0, 100.0, 4.0);
    // fixed 30, gaps 12, left over 58: 14.5 and 43.5
    QCOMPARE(spans[0].left, 0.0);
    QCOMPARE(spans[0].width, 20.0);
    QCOMPARE(spans[1].left, 24.0);
    QCOMPARE(spans[1].width, 14.5);
    QCOMPARE(spans[2].width, 10.0);
    QCOMPARE(spans[3].width, 43.5);
    QCOMPARE(spans[3].right(), 100.0);

    // Wider than the page: narrowed in proportion, never past the margin.
    std::vector<report_column> wide = {text_column("a", 0, 60), wide_text_column("b", 1),
                                       text_column("c", 2, 40)};
    // The fixed columns ask for 120 and 80, but two gaps of 5 leave only 90. Each is scaled by 90
    // / 200 = 0.45 to 54 and 36, and the wide column between them gets nothing. With the gaps that
    // is 54 + 5 + 0 + 5 + 36 = 100.
    spans = place_columns(wide, 2.0, 100.0, 5.0);
    QCOMPARE(spans[0].width, 54.0);
    QCOMPARE(spans[1].width, 0.0);
    QCOMPARE(spans[2].width, 36.0);
    QCOMPARE(spans[2].right(), 100.0);
  }

  void pagination_data() {
    QTest::addColumn<QString>("lines");  // r row, h head (kept with next), T tall
    QTest::addColumn<QString>("pages");  // line counts per page
    QTest::newRow("exact fit") << "rrrrrrrrrr"
                               << "5,5";
    QTest::newRow("no lines, one page") << ""
                                        << "0";
    // The head would fit as the fifth line, but the row it introduces would not, so the head
    // starts the next page and leaves four lines behind.
    QTest::newRow("head at the foot moves on") << "rrrrhrrr"
                                               << "4,4";
    // The first head is kept with the second and the second with a row that no longer fits, so the
    // break moves back over both.
    QTest::newRow("two heads move together") << "rrrhhrr"
                                             << "3,4";
    QTest::newRow("head that fits stays") << "rrrhr"
                                          << "5";
    // A line of 12 is higher than the page and gets one to itself; the lines before and after it
    // cannot share that page.
    QTest::newRow("tall line still prints") << "rTr"
                                            << "1,1,1";
  }
  void pagination() {
    QFETCH(QString, lines);
    QFETCH(QString, pages);
    std::vector<double> heights;
    std::vector<bool> keep;
    for (QChar c : lines) {
      heights.push_back(c == 'T' ? 12.0 : 2.0);
      keep.push_back(c == 'h');
    }
    const auto ranges = paginate(heights, keep, 10.0);
    QStringList counts;
    std::size_t next = 0;
    for (const auto& range : ranges) {
      // Each range must start where the last one ended, so no line is skipped or printed twice.
      // The check after the loop makes sure that the final range reaches the end.
      QCOMPARE(range.first, next);
      next = range.last;
      counts << QString::number(range.last - range.first);
    }
    QCOMPARE(next, heights.size());
    QCOMPARE(counts.join(','), pages);
  }

  void text_is_cut_to_its_column() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    const QFontMetricsF metrics(font);
    const QString text = QString::fromUtf8("Árvíztűrő tükörfúrógép");
    // The limit is measured with the same metrics that fit_text uses, so the result does not
    // depend on the exact font. The half unit keeps rounding from cutting one letter too many.
    const qreal width = metrics.horizontalAdvance(QString::fromUtf8("Árvíztű")) + 0.5;
    QCOMPARE(fit_text(text, metrics, width, true), QString::fromUtf8("Árvíztű"));
    QCOMPARE(fit_text(text, metrics, 1000, true), text);
    // Not even the first letter fits into a width of 1, so nothing is left, and no partial letter
    // is drawn.
    QCOMPARE(fit_text(text, metrics, 1, true), QString());
    // A decomposed accent stays with its letter.
    const QString decomposed = QString::fromUtf8("O\u030B\u030Bx");  // O with two marks
    // One unit too narrow for the whole, so the x has to go. What stays is three code units, the O
    // and its two marks; a cut by code units could stop between them and change the letter.
    QCOMPARE(fit_text(decomposed, metrics, metrics.horizontalAdvance(decomposed) - 1, true),
             decomposed.left(3));
    // Numbers become asterisks, as many as fit.
    const QString number = QString::fromUtf8("1 234 567,89");
    // The last argument chooses the treatment: true cuts the text, false replaces it. A cut number
    // would still read as a valid but wrong amount.
    const QString stars = fit_text(number, metrics, metrics.horizontalAdvance(number) / 2, false);
    // Needed before the next comparison, which an empty result would also pass, being equal to a
    // string of no asterisks.
    QVERIFY(!stars.isEmpty());
    QCOMPARE(stars, QString(stars.size(), '*'));
    QVERIFY(metrics.horizontalAdvance(stars) <= metrics.horizontalAdvance(number) / 2);
  }

  void page_texts() {
    QCOMPARE(page_number_text(2, 5), std::string("Oldal: 2 / 5"));
    QCOMPARE(print_date_text(*Date::from_ymd(2024, 10, 25)), std::string("Nyomtatva: 2024.10.25"));
    // A blank date gives an empty text, so the label does not appear alone without a date.
    QCOMPARE(print_date_text(Date{}), std::string());
  }
};

// Fonts and their metrics need a running GUI application, so the variant without an application
// object would not do here.
QTEST_MAIN(report_lines_qtest)
#include "report_lines_qtest.moc"
