// Typing through masks and numeric formats, without a window.
#include <QTest>

#include "shell/input_mask.h"
#include "shell/letter_case.h"
#include "shell/number_format.h"

using namespace balnex;
using namespace balnex::shell;

namespace {

// Types the text into an empty box and gives the text shown.
std::string typed(const input_mask& m, std::string_view keys, std::size_t* cursor = nullptr) {
  input_mask::edit e{m.blank_text(), 0};
  // A refused character gives no new edit, and the old one is kept with its cursor. The next key
  // is tried at the same spot, so "1a2" through a mask of nines gives "12".
  for (char32_t c : to_u32(keys))
    if (auto next = m.type(e, c)) e = *next;
  if (cursor != nullptr) *cursor = e.cursor;
  return to_utf8(e.text);
}

}  // namespace

class input_mask_test : public QObject {
  Q_OBJECT

 private slots:
  // "shown" is the whole box, with blanks at the unfilled places and the literals in position;
  // "value" is what is left for storing, without the unfilled tail. "2024.1 .  " in the box is
  // "2024.1" as a value.
  void typing_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");

    QTest::newRow("date steps over its dots") << "9999.99.99"
                                              << "20241025"
                                              << "2024.10.25"
                                              << "2024.10.25";
    QTest::newRow("date refuses letters") << "9999.99.99"
                                          << "20x24a1"
                                          << "2024.1 .  "
                                          << "2024.1";
    // After the fourth digit the cursor already stands behind the dot, so a typed dot must neither
    // use up a digit's place nor disturb the digits after it.
    QTest::newRow("typing the dots too") << "9999.99.99"
                                         << "2024.10.25"
                                         << "2024.10.25"
                                         << "2024.10.25";
    // The tenth and eleventh digits are dropped; they do not overwrite the ninth.
    QTest::newRow("full box refuses more") << "999999999"
                                           << "12345678901"
                                           << "123456789"
                                           << "123456789";
    QTest::newRow("digits only") << "999999999"
                                 << "1a2-3"
                                 << "123      "
                                 << "123";
    // Typing goes character by character and not byte by byte, so ő, two bytes in UTF-8, fills one
    // place and becomes Ő. The blank is accepted as typed and stays in the value.
    QTest::newRow("forced capitals") << "!!!!"
                                     << "ab ő"
                                     << "AB Ő"
                                     << "AB Ő";
    QTest::newRow("letters only") << "AAA"
                                  << "a1ű"
                                  << "aű "
                                  << "aű";
    // An X place takes digits too: a, b and 1 fill the first three, the cursor steps over the
    // dash, and 2 lands behind it.
    QTest::newRow("mixed literal") << "XXX-999"
                                   << "ab12"
                                   << "ab1-2  "
                                   << "ab1-2";
    // Bare literals do not count as content, so an untouched date box gives an empty value and not
    // two dots.
    QTest::newRow("nothing typed is empty") << "9999.99.99"
                                            << ""
                                            << "    .  .  "
                                            << "";
  }

  void typing() {
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, value);
    const input_mask m(mask.toStdString());
    const std::string text = typed(m, keys.toStdString());
    QCOMPARE(QString::fromStdString(text), shown);
    QCOMPARE(QString::fromStdString(to_utf8(m.value_of(to_u32(text)))), value);
    // Half-filled and blank boxes must match as well, since the data includes both.
    QVERIFY(m.matches(to_u32(text)));
  }

  void cursor_never_skips_out_of_a_full_box() {
    const input_mask m("9999.99.99");
    std::size_t cursor = 0;
    typed(m, "20241025", &cursor);
    // Ten is the length of the text, one past its last character.
    QCOMPARE(cursor, std::size_t{10});  // at the end, the focus does not move on
    typed(m, "2024", &cursor);
    QCOMPARE(cursor, std::size_t{5});  // after the dot, ready for the month
  }

  void backspace_and_delete_keep_the_literals() {
    const input_mask m("9999.99.99");
    // Position 5 lies between the second group's first digit and the dot before it, which is
    // character 4. Backspace has to go back two characters to reach a digit, and ends at 3.
    input_mask::edit e{to_u32("2024.10.25"), 5};
    e = m.backspace(e);  // steps over the dot, clears the 4
    QCOMPARE(QString::fromStdString(to_utf8(e.text)), QStringLiteral("202 .10.25"));
    QCOMPARE(e.cursor, std::size_t{3});
    // Starts from a fresh text, because e has already lost a digit. Character 4 is the dot, so the
    // delete passes on to character 5.
    e = m.del({to_u32("2024.10.25"), 4});  // on the dot: clears the month's first digit
    QCOMPARE(QString::fromStdString(to_utf8(e.text)), QStringLiteral("2024. 0.25"));
    // The range covers the whole text, dots included, yet only the digits are blanked.
    e = m.erase({to_u32("2024.10.25"), 0}, 0, 10);
    QCOMPARE(QString::fromStdString(to_utf8(e.text)), QStringLiteral("    .  .  "));
  }

  void stored_values_fit_the_mask() {
    const input_mask date("9999.99.99");
    QCOMPARE(QString::fromStdString(to_utf8(date.fit(to_u32("2024.10.25")))),
             QStringLiteral("2024.10.25"));
    // Bare digits get the dots put in, so a value stored with or without them ends up in the same
    // form.
    QCOMPARE(QString::fromStdString(to_utf8(date.fit(to_u32("20241025")))),
             QStringLiteral("2024.10.25"));
    QCOMPARE(QString::fromStdString(to_utf8(date.fit(to_u32("")))), QStringLiteral("    .  .  "));
    const input_mask caps("!!!!");
    // Fitting applies the capitals and pads to the mask's length, as typing would.
    QCOMPARE(QString::fromStdString(to_utf8(caps.fit(to_u32("ab")))), QStringLiteral("AB  "));
    // matches() tests text as it stands: a wrong literal is refused here, and a letter in a
    // digit's place on the next line.
    QVERIFY(!date.matches(to_u32("2024-10-25")));
    QVERIFY(!date.matches(to_u32("2024.1x.25")));
  }

  void numbers_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("acceptable");
    QTest::addColumn<QString>("display");

    // Three decimals in a format with two are refused and not rounded. A refused row leaves the
    // display empty, because numbers() compares it just for values that parse.
    QTest::newRow("grouped amount") << "9,999,999.99"
                                    << "1234567,891" << false << "";
    // The mask writes the comma for grouping and the point for decimals, while the screen form
    // uses a space and a comma.
    QTest::newRow("grouped amount ok") << "9,999,999.99"
                                       << "1234567,89" << true << "1 234 567,89";
    QTest::newRow("point as decimal sign") << "9,999,999.99"
                                           << "12.5" << true << "12,50";
    // The mask has seven whole places and the text eight digits.
    QTest::newRow("too many whole digits") << "9,999,999.99"
                                           << "12345678" << false << "";
    QTest::newRow("negative") << "9,999,999.99"
                              << "-5" << true << "-5,00";
    QTest::newRow("no decimals allowed") << "999"
                                         << "1,5" << false << "";
    // An empty box parses to a real zero and not to "no value".
    QTest::newRow("blank is zero") << "999"
                                   << "" << true << "0";
    QTest::newRow("letters") << "999"
                             << "1a" << false << "";
    // Grouping comes from the commas in the mask; without them the same format shows no spaces.
    QTest::newRow("ungrouped") << "9999999.99"
                               << "1234567" << true << "1234567,00";
  }

  void numbers() {
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(bool, acceptable);
    QFETCH(QString, display);
    const number_format f(mask.toStdString());
    QCOMPARE(f.acceptable(typed.toStdString()), acceptable);
    const auto v = f.parse(typed.toStdString());
    // acceptable() and parse() must agree on each text: a value comes back exactly when the text
    // is acceptable.
    QCOMPARE(v.has_value(), acceptable);
    if (v) {
      QCOMPARE(QString::fromStdString(f.display_text(*v)), display);
      // This needs parse() to take the grouping spaces it did not get from the typist, as in "1
      // 234 567,89".
      QCOMPARE(f.parse(f.display_text(*v)), v);  // the screen form reads back
    }
  }
};

QTEST_APPLESS_MAIN(input_mask_test)
#include "input_mask_qtest.moc"
