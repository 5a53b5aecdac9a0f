// The main menu on the offscreen screen: hot letters, the arrow walk over
// hidden and disabled buttons, Esc and Ctrl+End, the clock, the refresh
// after a form, the opening animation; screenshots.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "shell/main_menu.h"
#include "shell/menu_clock.h"
#include "shell/menugomb_kozepes.h"
#include "shell/menugomb_piros.h"
#include "shell/shell_forms.h"
#include "shell_test_support.h"

using namespace balnex;
using namespace balnex::shell;
using namespace balnex::shell::testing;

namespace {

// A form that closes as soon as it is shown, after noting that it opened.
class passing_form : public QDialog {
 public:
  // The parent goes straight to QDialog, so a form belongs to the widget that the factory was
  // given, and Qt deletes it with that widget if nothing else did so earlier.
  explicit passing_form(QWidget* parent) : QDialog(parent) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    // The zero timer puts reject off to the next turn of the event loop. A direct call would hide
    // the dialog in the middle of its own show event, before the code that shows it has finished.
    QTimer::singleShot(0, this, &QDialog::reject);
  }
};

struct menu_fixture {
  test_context t;
  form_registry forms;
  std::vector<std::string> opened;
  std::vector<bool> clock_ran;  // was the clock running while the form was open
  // Goes up once each time the menu calls the first of its two hooks; the second hook is left
  // empty.
  int tables_closed = 0;
  // Called inside the factory, before the passing_form is made, so a change to the environment is
  // in place by the time the form shows. It may be empty, and then nothing extra happens.
  std::function<void(const std::string&, environment&)> while_open;  // what a form does
  std::unique_ptr<main_menu> menu;

  explicit menu_fixture(std::function<void(environment&)> setup = {}, bool animate = false) {
    // The blanks around the name are deliberate: opening_state expects the menu to show it without
    // them.
    t.env.gyfnev = "  Minta Gyógyfürdő Kft.   ";
    // The setup runs after gyfnev is filled, so it can replace it, and before the menu is built,
    // so the menu starts from the changed environment.
    if (setup) setup(t.env);
    for (const menu_button_def& b : menu_buttons()) {
      const std::string name(b.name);
      // The name is captured by value because the loop's own string is gone when the factory runs.
      // The factory also reads menu, which is still null here; that works because a form is opened
      // only after the constructor has set it.
      forms.register_form(name, [this, name](QWidget* parent, form_context& ctx) {
        opened.push_back(name);
        clock_ran.push_back(menu->clock()->running());
        if (while_open) while_open(name, ctx.env);
        return std::make_unique<passing_form>(parent);
      });
    }
    menu = std::make_unique<main_menu>(nullptr, t.ctx, forms, menu_options{.animate = animate},
                                       menu_hooks{[this] { ++tables_closed; }, {}});
  }

  menugomb_kozepes* b(const char* name) const { return menu->button(QString::fromLatin1(name)); }
  // The window's own record of its focus widget, which holds even while another window is active.
  // It follows each move, so key and letters go to wherever the last step left the focus.
  QWidget* focus() const { return menu->focusWidget(); }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(focus(), k, mods);
  }
  // Takes text and not key codes, so accented hot letters such as á can be typed the same way as
  // plain ones.
  void letters(const QString& text) { type_chars(focus(), text); }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for its namesake. Menus are built inside the slots, so no focus, form list or environment
// carries over from one test to the next.
class menu_test : public QObject {
  Q_OBJECT

 private slots:
  void opening_state() {
    // The folder flag is what brings jelent into view; install stays hidden because j_fejl is not
    // set.
    menu_fixture f([](environment& e) { e.ejelent_folder = true; });
    QVERIFY(show_and_wait(f.menu.get()));
    QCOMPARE(f.focus(), f.b("forg"));
    QVERIFY(f.b("jelent")->isVisible());
    QVERIFY(!f.b("install")->isVisible());
    QVERIFY(f.b("mentes")->isEnabled() && f.b("vissza")->isEnabled());
    QVERIFY(!f.menu->archive_mark()->isVisible());
    QCOMPARE(f.menu->institution()->text(), QStringLiteral("Minta Gyógyfürdő Kft."));
    QVERIFY(f.menu->clock()->running());
    QCOMPARE(f.b("ceg")->second_line(), QStringLiteral("elszámoló szervezet adatai"));
    QCOMPARE(f.b("fkimutat")->toolTip(),
             QStringLiteral("Adott időszakban elszámolt, előző időszakban lezajlott kezelések"));
    QVERIFY(f.b("evzaras")->letter_shown());
    // The screenshot call returns a text that is empty when no picture was saved, so a failed save
    // fails the test.
    QVERIFY(!save_screenshot(f.menu.get(), QStringLiteral("menu")).isEmpty());
  }

  void hot_letters_open_forms_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("form");
    QTest::newRow("o") << "o"
                       << "oep";
    QTest::newRow("O") << "O"
                       << "oep";
    QTest::newRow("á") << "á"
                       << "atarazas";
    QTest::newRow("Á") << "Á"
                       << "atarazas";
    QTest::newRow("é") << "é"
                       << "evzaras";
    QTest::newRow("É") << "É"
                       << "evzaras";
    QTest::newRow("r") << "r"
                       << "forg";
    QTest::newRow("no button has q") << "q"
                                     << "";
    QTest::newRow("no button has 7") << "7"
                                     << "";
    QTest::newRow("ő is no hot key") << "ő"
                                     << "";
  }

  void hot_letters_open_forms() {
    QFETCH(QString, typed);
    QFETCH(QString, form);
    menu_fixture f;
    QVERIFY(show_and_wait(f.menu.get()));
    f.letters(typed);
    // The count comes first: QCOMPARE leaves the function on a mismatch, so opened[0] below is
    // read only when exactly one form opened.
    QCOMPARE(f.opened.size(), form.isEmpty() ? std::size_t{0} : std::size_t{1});
    if (form.isEmpty()) {
      QCOMPARE(f.focus(), f.b("forg"));
      return;
    }
    QCOMPARE(QString::fromStdString(f.opened[0]), form);
    QCOMPARE(f.clock_ran, std::vector<bool>{false});  // paused while the form is open
    QVERIFY(f.menu->clock()->running());
    // The year-end form is the exception among these rows: oep, atarazas and forg each raise the
    // counter to 1, while evzaras opens with it still at 0.
    QCOMPARE(f.tables_closed, form == QStringLiteral("evzaras") ? 0 : 1);
    // The focus ends on the button whose letter was typed. For "á" it starts on forg, the form
    // atarazas opens and closes, and atarazas holds the focus.
    QCOMPARE(f.menu->focusWidget(), f.b(form.toLatin1().constData()));
    QVERIFY(f.menu->isVisible());
  }

  // A letter carried by two buttons cannot tell which one is meant, so it only moves the focus,
  // and Enter has to open the form. Each press goes on from where the last one ended: x gives
  // indexel, then X gives kilep.
  void doubled_letters_move_the_focus_only() {
    menu_fixture f;
    QVERIFY(show_and_wait(f.menu.get()));
    f.letters(QStringLiteral("x"));
    QCOMPARE(f.focus(), f.b("indexel"));
    f.letters(QStringLiteral("X"));
    QCOMPARE(f.focus(), f.b("kilep"));
    // The focus is now on the exit button, and reaching it by letter must not close the menu.
    QVERIFY(f.menu->isVisible());
    f.letters(QStringLiteral("j"));
    QCOMPARE(f.focus(), f.b("ceg"));
    f.letters(QStringLiteral("j"));
    QCOMPARE(f.focus(), f.b("fkimutat"));
    f.letters(QStringLiteral("f"));
    QCOMPARE(f.focus(), f.b("tkimutat"));
    f.letters(QStringLiteral("f"));
    QCOMPARE(f.focus(), f.b("ftp"));
    QVERIFY(f.opened.empty());
    f.key(Qt::Key_Return);
    QCOMPARE(f.opened, std::vector<std::string>{"ftp"});
    QCOMPARE(f.focus(), f.b("ftp"));
  }

  void enter_and_mouse_run_a_button_space_does_not() {
    menu_fixture f;
    QVERIFY(show_and_wait(f.menu.get()));
    // An ordinary Qt push button is clicked by Space, so this checks that a menu button departs
    // from that while it has the focus.
    f.key(Qt::Key_Space);
    QVERIFY(f.opened.empty());
    f.key(Qt::Key_Return);
    click_in_window(f.b("cikkek"));
    QCOMPARE(f.opened, (std::vector<std::string>{"forg", "cikkek"}));
    QCOMPARE(f.focus(), f.b("cikkek"));
    f.menu->setFocus();  // no button has the focus: letters still work
    f.letters(QStringLiteral("n"));
    QCOMPARE(f.opened.back(), std::string("nevjegy"));
  }

  // A form that closes right after a message of its own may leave the
  // window manager giving the focus to a window that is not the menu's:
  // the menu asks for it back, so that its letters reach it.
  void the_menu_takes_the_keyboard_back_when_a_form_closes() {
    menu_fixture f;
    QVERIFY(show_and_wait(f.menu.get()));
    QWidget elsewhere;
    // The other window takes the activation inside the factory, before the form shows. The wait
    // lets the event loop deliver the change; without it the form could close before the focus had
    // really gone elsewhere.
    f.while_open = [&elsewhere](const std::string&, environment&) {
      elsewhere.show();
      elsewhere.activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), &elsewhere);
    };
    f.letters(QStringLiteral("z"));
    QCOMPARE(f.opened, std::vector<std::string>{"elszamzar"});
    // Activation arrives through the event loop, so the check is repeated until the menu is the
    // active window again.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(f.menu.get()));
    // Cleared so that the second form leaves the focus alone, and the list shows only whether the
    // next letter arrived.
    f.while_open = {};
    f.letters(QStringLiteral("r"));
    QCOMPARE(f.opened, (std::vector<std::string>{"elszamzar", "forg"}));
  }

  void arrows_walk_the_links() {
    // With the folder flag off the second Down would pass over jelent and land on tblemez, and the
    // rest of the walk would start from the wrong button.
    menu_fixture f([](environment& e) { e.ejelent_folder = true; });
    QVERIFY(show_and_wait(f.menu.get()));
    f.key(Qt::Key_Down);
    QCOMPARE(f.focus(), f.b("tbelszam"));
    f.key(Qt::Key_Down);
    QCOMPARE(f.focus(), f.b("jelent"));
    f.key(Qt::Key_Left);
    QCOMPARE(f.focus(), f.b("atarazas"));
    f.key(Qt::Key_Up);
    f.key(Qt::Key_Up);
    f.key(Qt::Key_Up);
    QCOMPARE(f.focus(), f.b("kilep"));
    f.key(Qt::Key_Right);
    QCOMPARE(f.focus(), f.b("nevjegy"));
    f.key(Qt::Key_Tab);  // Tab keeps its ordinary effect
    QVERIFY(f.focus() != f.b("nevjegy"));
  }

  void archive_year_disables_backup_and_restore() {
    // A filled arhivev is all that turns the archive state on, and its text is also the year shown
    // in the mark.
    menu_fixture f([](environment& e) { e.arhivev = "2023"; });
    QVERIFY(show_and_wait(f.menu.get()));
    QVERIFY(f.menu->archive_mark()->isVisible());
    QCOMPARE(f.menu->archive_mark()->text(), QStringLiteral("ARCHÍV 2023"));
    QVERIFY(!f.b("mentes")->isEnabled() && !f.b("vissza")->isEnabled());
    QVERIFY(!f.b("mentes")->letter_shown() && !f.b("vissza")->letter_shown());
    // Both cases of both letters are typed, and then the mouse is tried, since a disabled button
    // has to refuse each way in.
    f.letters(QStringLiteral("mMvV"));
    click_in_window(f.b("mentes"));
    QVERIFY(f.opened.empty());
    f.b("indexel")->setFocus();
    f.key(Qt::Key_Down);  // through the disabled mentes to no neighbour
    QCOMPARE(f.focus(), f.b("indexel"));
    f.b("pad")->setFocus();
    f.key(Qt::Key_Up);  // passes vissza and mentes
    QCOMPARE(f.focus(), f.b("indexel"));
    QVERIFY(!save_screenshot(f.menu.get(), QStringLiteral("menu_archive")).isEmpty());
  }

  void without_the_ereport_folder_jelent_is_passed_over() {
    menu_fixture f;
    QVERIFY(show_and_wait(f.menu.get()));
    QVERIFY(!f.b("jelent")->isVisible());
    // Plain e opens nothing here, although é would open evzaras: the accent makes it another hot
    // letter.
    f.letters(QStringLiteral("e"));
    QVERIFY(f.opened.empty());
    f.b("tbelszam")->setFocus();
    f.key(Qt::Key_Down);
    QCOMPARE(f.focus(), f.b("tblemez"));
  }

  void developer_mode_shows_install() {
    menu_fixture f([](environment& e) { e.j_fejl = true; });
    QVERIFY(show_and_wait(f.menu.get()));
    QVERIFY(f.b("install")->isVisible() && f.b("install")->isEnabled());
    f.letters(QStringLiteral("i"));
    QCOMPARE(f.opened, std::vector<std::string>{"install"});
  }

  void escape_asks_before_closing() {
    menu_fixture f;
    QVERIFY(show_and_wait(f.menu.get()));
    f.b("oep")->setFocus();
    // The answer is queued before the key because keyClick returns only after the key was handled,
    // and the question is asked and answered within that call.
    f.t.mb.add_answer(mb_answer::no);
    f.key(Qt::Key_Escape);
    QVERIFY(f.menu->isVisible());
    QCOMPARE(f.focus(), f.b("oep"));
    const message& asked = f.t.mb.messages().at(0);
    QCOMPARE(asked.text, std::string("Kilép?"));
    QCOMPARE(asked.title, std::string());
    QCOMPARE(asked.icon, mb_icon::question);
    QCOMPARE(asked.buttons, mb_buttons::yes_no);
    QCOMPARE(asked.default_button, 2);
    f.t.mb.add_answer(mb_answer::yes);
    f.key(Qt::Key_Escape);
    QVERIFY(!f.menu->isVisible());
  }

  // The numbers are the case labels of the switch in the test below, so a new row needs a new case
  // there.
  void ways_out_without_a_question_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("Ctrl+End") << 0;
    QTest::newRow("click on the clock") << 1;
    QTest::newRow("exit button") << 2;
    QTest::newRow("restore asks to end") << 3;
  }

  void ways_out_without_a_question() {
    QFETCH(int, way);
    menu_fixture f;
    QVERIFY(show_and_wait(f.menu.get()));
    switch (way) {
      case 0:
        f.key(Qt::Key_End, Qt::ControlModifier);
        break;
      case 1:
        click_in_window(f.menu->clock());
        break;
      case 2:
        click_in_window(f.b("kilep"));
        break;
      case 3:
        // The form sets menukilep while it is open, and the menu closes once the form is gone. The
        // flag is set only for vissza, which ties the result to the button that v opens.
        f.while_open = [](const std::string& name, environment& e) {
          e.menukilep = name == "vissza";
        };
        f.letters(QStringLiteral("v"));
        break;
    }
    QVERIFY(!f.menu->isVisible());
    QVERIFY(f.t.mb.messages().empty());
  }

  void opening_animation_ends_by_itself_or_by_a_key() {
    menu_fixture slow({}, true);
    QVERIFY(show_and_wait(slow.menu.get()));
    QVERIFY(slow.menu->animating());
    QVERIFY(!slow.b("forg")->isVisible());
    // Polls through the event loop, which the animation needs in order to move on, and gives up
    // after three seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!slow.menu->animating(), 3000);
    QVERIFY(slow.b("forg")->isVisible());
    QCOMPARE(slow.focus(), slow.b("forg"));

    menu_fixture skipped({}, true);
    QVERIFY(show_and_wait(skipped.menu.get()));
    QVERIFY(skipped.menu->animating());
    // The key goes to the menu itself, since forg is still hidden during the animation and has no
    // part in receiving it.
    type_chars(skipped.menu.get(), QStringLiteral("o"));
    QVERIFY(!skipped.menu->animating());
    QVERIFY(skipped.opened.empty());  // the key only skipped the animation
  }

  // Uses the real registry in place of the fixture's recording forms, so it covers the way from a
  // hot letter to the window that register_shell_forms supplies.
  void nevjegy_opens_through_the_registry() {
    test_context t;
    form_registry forms;
    register_shell_forms(forms);
    main_menu menu(nullptr, t.ctx, forms, {.animate = false});
    QVERIFY(show_and_wait(&menu));
    bool about = false, placeholder = false;
    // The handler has to be set before the letter is typed: the modal form holds up that call
    // until the handler's Escape closes it.
    on_next_modal([&about](QWidget* w) {
      about = w->windowTitle() == QStringLiteral("Névjegy");
      QTest::keyClick(w, Qt::Key_Escape);
    });
    type_chars(menu.focusWidget(), QStringLiteral("n"));
    QVERIFY(about);
    on_next_modal([&placeholder](QWidget* w) {
      auto* text = w->findChild<QLabel*>(QStringLiteral("placeholder_text"));
      // A form without the label leaves the flag false, so the test fails at its check and does
      // not read through a null pointer.
      placeholder = text != nullptr &&
                    text->text() == QStringLiteral("„Cikkek (cikkek)” űrlap – még nem készült el.");
      QTest::keyClick(w, Qt::Key_Escape);
    });
    type_chars(menu.focusWidget(), QStringLiteral("c"));
    QVERIFY(placeholder);
    QCOMPARE(menu.focusWidget(), menu.button(QStringLiteral("cikkek")));
  }

  // The bar in the caption splits it into two lines. The large button is never shown, as its size
  // hint can be read without a window.
  void red_action_buttons() {
    menugomb_piros_kicsi small(QStringLiteral("Elszámolás|indítása"));
    menugomb_piros_nagy large(QStringLiteral("Jelentés küldése"));
    int runs = 0;
    small.set_action([&runs] { ++runs; });
    QVERIFY(show_and_wait(&small));
    QCOMPARE(small.first_line(), QStringLiteral("Elszámolás"));
    QCOMPARE(small.second_line(), QStringLiteral("indítása"));
    click_in_window(&small);
    QCOMPARE(runs, 1);
    small.setEnabled(false);
    // Calls activate directly because Qt delivers no mouse clicks to a disabled widget, so a click
    // would not reach the button's own check.
    small.activate();
    QCOMPARE(runs, 1);  // a disabled button does not run
    QVERIFY(large.sizeHint().height() > small.sizeHint().height());
  }
};

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(menu_test)
#include "menu_qtest.moc"
