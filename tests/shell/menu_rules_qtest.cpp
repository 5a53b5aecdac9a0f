// The menu's rules without a window: which buttons are there, the arrow
// walk and the hot letters.
#include <QTest>

#include "shell/letter_case.h"
#include "shell/menu_model.h"

using namespace balnex::shell;

// Lets the enum travel in the QVariant cells of the walk table, for addColumn and QFETCH. The
// macro has to stand outside every namespace.
Q_DECLARE_METATYPE(menu_direction)

namespace {

// Applying the conditions is what fills in the button states; a model that never had apply called
// shows nothing.
menu_model model_with(menu_conditions c) {
  menu_model m;
  m.apply(c);
  return m;
}

}  // namespace

// Works on menu_model alone, so rules can be checked from conditions to result without focus,
// events or painting. Every test makes its own model, and set_state then bends single buttons into
// states that apply would not give them.
class menu_rules_test : public QObject {
  Q_OBJECT

 private slots:
  void every_link_names_a_button_or_nothing() {
    for (const menu_button_def& b : menu_buttons())
      for (menu_direction d : {menu_direction::up, menu_direction::down, menu_direction::left,
                               menu_direction::right}) {
        const std::string_view n = neighbour(b, d);
        // An empty name means no neighbour that way. Any other name must be in the table, or a
        // walk would step to a button that does not exist. With 23 buttons and four directions
        // this makes 92 checks.
        QVERIFY2(n.empty() || find_menu_button(n) != nullptr, std::string(b.name).c_str());
      }
    QCOMPARE(menu_buttons().size(), std::size_t{23});
  }

  void refresh_rule() {
    // The empty braces leave the conditions at their defaults: no archive, no e-report folder, no
    // developer mode.
    const menu_model normal = model_with({});
    QVERIFY(!normal.shown("jelent"));
    QVERIFY(!normal.shown("install"));
    QVERIFY(normal.available("mentes") && normal.available("vissza") && normal.available("ftp"));
    // All three conditions are on together, which shows that the archive state disables mentes and
    // vissza without hiding them and leaves jelent and install available.
    const menu_model archive =
        model_with({.archive = true, .ejelent_folder = true, .developer_mode = true});
    QVERIFY(archive.shown("mentes") && !archive.enabled("mentes"));
    QVERIFY(archive.shown("vissza") && !archive.enabled("vissza"));
    QVERIFY(archive.available("jelent") && archive.available("install"));
    QVERIFY(!menu_model().shown("forg"));  // nothing before the first refresh
  }

  void walk_data() {
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("ejelent");
    QTest::addColumn<QString>("start");
    QTest::addColumn<menu_direction>("direction");
    QTest::addColumn<QString>("expected");  // "" = the focus stays

    // The second column matters even in a plain step: with the folder flag off jelent is hidden,
    // and a walk that meets it goes on to the next link in the same direction.
    QTest::newRow("plain neighbour") << false << true << "cikkek" << menu_direction::down << "oep";
    QTest::newRow("no neighbour") << false << true << "forg" << menu_direction::up << "";
    // The only way down leads to mentes, which is disabled and has nothing below it, so the walk
    // runs out and gives no value.
    QTest::newRow("archive: down from indexel stays")
        << true << true << "indexel" << menu_direction::down << "";
    QTest::newRow("archive: up from pad lands on indexel")
        << true << true << "pad" << menu_direction::up << "indexel";
    QTest::newRow("archive: right from fkimutat passes mentes to atarazas")
        << true << true << "fkimutat" << menu_direction::right << "atarazas";
    QTest::newRow("no e-report: down from tbelszam passes jelent")
        << false << false << "tbelszam" << menu_direction::down << "tblemez";
    QTest::newRow("no e-report: up from tblemez passes jelent")
        << false << false << "tblemez" << menu_direction::up << "tbelszam";
    // The walk passes what is out of reach until it meets its own start. As that is available it
    // is returned by name, which differs from the empty result of a walk that ran out.
    QTest::newRow("back round to an available start keeps it")
        << true << false << "atarazas" << menu_direction::right << "atarazas";
    QTest::newRow("the exit button's own links")
        << false << false << "kilep" << menu_direction::left << "nevjegy";
  }

  void walk() {
    QFETCH(bool, archive);
    QFETCH(bool, ejelent);
    QFETCH(QString, start);
    QFETCH(menu_direction, direction);
    QFETCH(QString, expected);
    const menu_model m = model_with({.archive = archive, .ejelent_folder = ejelent});
    const auto got = m.walk(start.toStdString(), direction);
    // A walk without a target gives no value, which becomes the empty text used in the table's
    // last column.
    QCOMPARE(QString::fromStdString(got.value_or("")), expected);
  }

  void back_round_to_an_unavailable_start_gives_the_exit_button() {
    menu_model m = model_with({.archive = true});
    // The arguments after the name are shown and enabled, in that order. This is the ring from the
    // walk table's "back round" row, but with its start disabled, so the answer changes from
    // atarazas to kilep.
    m.set_state("atarazas", true, false);
    QCOMPARE(QString::fromStdString(m.walk("atarazas", menu_direction::right).value_or("")),
             QStringLiteral("kilep"));
  }

  void walk_ends_on_a_ring_of_unavailable_buttons() {
    // elszamzar and evzaras point at each other; with both out of reach the
    // walk up from fkimutat would go round them for ever.
    menu_model m = model_with({});
    // Both buttons stay visible and are only disabled, so the walk does step onto each of them and
    // has to notice that it is going round.
    m.set_state("elszamzar", true, false);
    m.set_state("evzaras", true, false);
    QVERIFY(!m.walk("fkimutat", menu_direction::up).has_value());
    // Here the first step is given by hand. A target that no button is called and an empty target
    // both end the walk without a value.
    QVERIFY(!m.tovabblep("fkimutat", "nincs_ilyen", menu_direction::up).has_value());
    QVERIFY(!m.tovabblep("fkimutat", "", menu_direction::up).has_value());
  }

  void every_walk_ends() {
    // Whatever is out of reach, no walk hangs: each start, each direction,
    // with every button but one disabled in turn.
    for (const menu_button_def& off : menu_buttons()) {
      // The archive state already keeps mentes and vissza out of reach, and each pass disables one
      // button more. The results are thrown away, since only the return of each call matters: 23
      // passes of 23 starts and four directions are 2116 walks.
      menu_model m = model_with({.archive = true});
      m.set_state(off.name, true, false);
      for (const menu_button_def& b : menu_buttons())
        for (menu_direction d : {menu_direction::up, menu_direction::down, menu_direction::left,
                                 menu_direction::right})
          (void)m.walk(b.name, d);
    }
    // Never given its conditions, so no button is shown and not even the start can serve as a
    // landing place.
    menu_model none;
    for (const menu_button_def& b : menu_buttons()) (void)none.walk(b.name, menu_direction::down);
  }

  void letters_data() {
    QTest::addColumn<bool>("archive");
    // The key is a Unicode code point, cast back to char32_t in the test. Small and capital forms
    // must agree: 0xE1 and 0xC1 are á and Á, and both lead to atarazas.
    QTest::addColumn<uint>("key");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("kind");  // 0 none, 1 activate, 2 focus
    QTest::addColumn<QString>("button");

    QTest::newRow("o") << false << uint('o') << "forg" << 1 << "oep";
    QTest::newRow("O") << false << uint('O') << "forg" << 1 << "oep";
    QTest::newRow("á") << false << uint(0xE1) << "forg" << 1 << "atarazas";
    QTest::newRow("Á") << false << uint(0xC1) << "forg" << 1 << "atarazas";
    QTest::newRow("é") << false << uint(0xE9) << "forg" << 1 << "evzaras";
    QTest::newRow("É") << false << uint(0xC9) << "forg" << 1 << "evzaras";
    QTest::newRow("a is not á") << false << uint('a') << "forg" << 1 << "tblemez";
    QTest::newRow("letter nobody carries") << false << uint('q') << "forg" << 0 << "";
    // The brace is code 0x7B, the one right after z at 0x7A, so it tests the upper edge of the
    // plain letters.
    QTest::newRow("outside the key range") << false << uint('{') << "forg" << 0 << "";
    QTest::newRow("ő is no hot key") << false << uint(0x151) << "forg" << 0 << "";
    QTest::newRow("archive: backup letter does nothing") << true << uint('m') << "forg" << 0 << "";
    QTest::newRow("archive: restore letter does nothing") << true << uint('V') << "forg" << 0 << "";
    QTest::newRow("install hidden: I does nothing") << false << uint('i') << "forg" << 0 << "";
    // The focused column decides between two carriers. From forg, x finds indexel; from indexel it
    // moves on to kilep; from kilep it wraps round to indexel.
    QTest::newRow("X first goes to indexel") << false << uint('x') << "forg" << 2 << "indexel";
    QTest::newRow("X again goes to kilep") << false << uint('X') << "indexel" << 2 << "kilep";
    QTest::newRow("X again comes back") << false << uint('x') << "kilep" << 2 << "indexel";
    QTest::newRow("J goes to ceg, then fkimutat") << false << uint('j') << "ceg" << 2 << "fkimutat";
    QTest::newRow("F goes to tkimutat") << false << uint('f') << "cikkek" << 2 << "tkimutat";
    QTest::newRow("F then ftp") << false << uint('f') << "tkimutat" << 2 << "ftp";
  }

  void letters() {
    QFETCH(bool, archive);
    QFETCH(uint, key);
    QFETCH(QString, focused);
    QFETCH(int, kind);
    QFETCH(QString, button);
    const menu_model m = model_with({.archive = archive});
    const letter_result r = m.letter(static_cast<char32_t>(key), focused.toStdString());
    // The table holds plain numbers, so the enum's order must stay none, activate, focus;
    // reordering it would break these rows without a compile error.
    QCOMPARE(static_cast<int>(r.what), kind);
    QCOMPARE(QString::fromStdString(r.button), button);
  }

  void doubled_letter_with_one_carrier_left_activates_it() {
    menu_model m = model_with({});
    // Hidden but still enabled, which is enough to take ftp out of the count. F then has a single
    // carrier, so it activates tkimutat at once and does not just move the focus there.
    m.set_state("ftp", false, true);
    const letter_result r = m.letter(U'f', "forg");
    QCOMPARE(static_cast<int>(r.what), static_cast<int>(letter_result::kind::activate));
    QCOMPARE(QString::fromStdString(r.button), QStringLiteral("tkimutat"));
  }

  void capitals_of_hungarian_letters() {
    // Case is changed on whole code points, so the UTF-8 text goes to UTF-32 and back. The letters
    // ő and ű lie outside Latin-1 and would be missed by a table that ends there.
    QCOMPARE(to_utf8(to_upper(to_u32("árvíztűrő tükörfúrógép"))),
             std::string("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"));
    // Digits, the hyphen and letters that are capitals already pass through unchanged.
    QCOMPARE(to_utf8(to_upper(to_u32("abc123-ÄÖ"))), std::string("ABC123-ÄÖ"));
  }
};

// No application object is created, as the model and the letter functions use no widgets or
// events.
QTEST_APPLESS_MAIN(menu_rules_test)
#include "menu_rules_qtest.moc"
