// The walk over a form's controls: which kinds it records and locks, the
// order (page frames page by page, button groups button by button), what
// it leaves alone, the list box colours, and the first focus.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "editing/control_walk.h"
#include "editing/first_focus.h"
#include "window_support.h"

using namespace balnex::editing;
using namespace balnex::editing::testing;

namespace {

// Every kind the walk treats apart, built in this order on one form.
struct walk_form {
  // Held by value, while the widgets below are allocated with new: the layouts, the tab widget and
  // the explicit parent of in_controller make them its descendants, and Qt deletes them with it.
  QWidget form;
  QLabel* label = new QLabel(QStringLiteral("Név:"));
  QLineEdit* name = new QLineEdit;
  QTextEdit* note = new QTextEdit;  // built disabled
  QGroupBox* panel = new QGroupBox(QStringLiteral("Panel"));
  QLineEdit* in_panel = new QLineEdit;
  QTabWidget* pages = new QTabWidget;
  QComboBox* page1_list = new QComboBox;
  QSpinBox* page2_count = new QSpinBox;
  QCheckBox* page2_flag = new QCheckBox(QStringLiteral("Jelző"));
  QWidget* group = new QWidget;
  QRadioButton* option1 = new QRadioButton(QStringLiteral("Egyik"));
  QRadioButton* option2 = new QRadioButton(QStringLiteral("Másik"));  // built disabled
  QListWidget* list = new QListWidget;
  QTableWidget* grid = new QTableWidget(2, 2);
  QPushButton* command = new QPushButton(QStringLiteral("Felvitel"));
  QWidget* controller = new QWidget;
  // Needs controller as its parent, so it must be declared after it: members are initialised in
  // the order of declaration.
  QLineEdit* in_controller = new QLineEdit(controller);

  walk_form() {
    auto* column = new QVBoxLayout(&form);
    column->addWidget(label);
    column->addWidget(name);
    // Gives the walk a control that must be recorded as N and must still be disabled after
    // unlocking. option2 plays the same part inside the group.
    note->setEnabled(false);
    column->addWidget(note);
    (new QVBoxLayout(panel))->addWidget(in_panel);
    column->addWidget(panel);
    auto* page1 = new QWidget;
    (new QVBoxLayout(page1))->addWidget(page1_list);
    auto* page2 = new QWidget;
    auto* p2 = new QVBoxLayout(page2);
    p2->addWidget(page2_count);
    p2->addWidget(page2_flag);
    pages->addTab(page1, QStringLiteral("Első"));
    pages->addTab(page2, QStringLiteral("Második"));
    column->addWidget(pages);
    auto* g = new QVBoxLayout(group);
    g->addWidget(option1);
    option2->setEnabled(false);
    g->addWidget(option2);
    // Without the mark the group is an ordinary QWidget, a plain container whose contents the walk
    // leaves alone, and the two options would not be visited.
    mark_button_group(group);
    column->addWidget(group);
    column->addWidget(list);
    column->addWidget(grid);
    column->addWidget(command);
    column->addWidget(controller);
  }

  // Leaves out the label, the panel with its field, the grid and the controller. Both pages are
  // listed in full, although a tab widget shows just one at a time.
  std::vector<QWidget*> expected_order() const {
    return {name, note, page1_list, page2_count, page2_flag, option1, option2, list, command};
  }
};

std::vector<QWidget*> visited(const control_walk& walk) {
  std::vector<QWidget*> out;
  for (const auto& w : walk.controls()) out.push_back(w.data());
  return out;
}

}  // namespace

class control_walk_test : public QObject {
  Q_OBJECT

 private slots:
  void records_locks_and_unlocks_the_input_controls_in_order() {
    walk_form f;
    control_walk walk(&f.form, f.controller);
    enabled_states states;
    // The states have to be recorded before the controls are disabled, or each place would read N.
    walk.record_and_lock(states);
    QCOMPARE(visited(walk), f.expected_order());
    // One letter per control of expected_order(): the N in the second place is the note, the one
    // in the seventh is option2.
    QCOMPARE(states.text(), std::string("INIIIINII"));
    for (QWidget* w : f.expected_order()) QVERIFY(!w->isEnabled());
    // Left alone: labels, grids, plain containers and what they hold, the
    // controller.
    for (QWidget* w : {static_cast<QWidget*>(f.label), static_cast<QWidget*>(f.grid),
                       static_cast<QWidget*>(f.in_panel), static_cast<QWidget*>(f.panel),
                       static_cast<QWidget*>(f.in_controller)})
      QVERIFY2(w->isEnabled(), qPrintable(w->metaObject()->className()));
    // Recording and locking also greys the list box; unlocking has to turn it white again and
    // leave no trace of the grey.
    QVERIFY(f.list->styleSheet().contains(QStringLiteral("rgb(192, 192, 192)")));
    QVERIFY(f.name->styleSheet().contains(QStringLiteral(":disabled { color: black; }")));

    // unlock() takes one state per control from the pointer onwards, so the pointer must be at the
    // first state and the walk must keep the order of the recording.
    states.rewind();
    walk.unlock(states);
    // Unlocking restores the recorded states and does not simply enable everything: the two
    // controls built disabled stay so.
    for (QWidget* w : f.expected_order())
      QCOMPARE(w->isEnabled(), w != f.note && w != f.option2);
    QVERIFY(f.list->styleSheet().contains(QStringLiteral("white")));
    QVERIFY(!f.list->styleSheet().contains(QStringLiteral("192")));

    // Plain lock() records nothing and, unlike record_and_lock(), leaves the list box white.
    walk.lock();
    for (QWidget* w : f.expected_order()) QVERIFY(!w->isEnabled());
    QVERIFY(f.list->styleSheet().contains(QStringLiteral("white")));
  }

  void a_form_s_own_style_sheet_is_kept() {
    walk_form f;
    f.command->setStyleSheet(QStringLiteral("font-weight: bold;"));
    control_walk walk(&f.form, f.controller);
    enabled_states states;
    walk.record_and_lock(states);
    walk.record_and_lock(states);  // a second round adds nothing twice
    // Compared as a whole string, so a lost "bold" rule, a changed order or a second copy of the
    // disabled rule would each fail.
    QCOMPARE(f.command->styleSheet(),
             QStringLiteral("font-weight: bold; *:disabled { color: black; }"));
  }

  void first_focus_goes_to_the_first_enabled_top_level_control_in_tab_order() {
    walk_form f;
    // The form has to be shown first, because a widget gets the keyboard focus only in an active
    // window.
    QVERIFY(show_and_wait(&f.form));
    QCOMPARE(give_first_focus(&f.form, f.controller), static_cast<QWidget*>(f.name));
    QCOMPARE(focused(), static_cast<QWidget*>(f.name));

    // The name now comes last; the note is disabled, the panel and the
    // page frame are containers, the group's buttons are not on the form
    // itself: the list box is first.
    QWidget::setTabOrder(f.command, f.name);
    QCOMPARE(give_first_focus(&f.form, f.controller), static_cast<QWidget*>(f.list));
    // Disabling each winner in turn passes the focus to the next in tab order: list, grid,
    // command. The grid qualifies here although the walk does not lock it.
    f.list->setEnabled(false);
    QCOMPARE(give_first_focus(&f.form, f.controller), static_cast<QWidget*>(f.grid));
    f.grid->setEnabled(false);
    QCOMPARE(give_first_focus(&f.form, f.controller), static_cast<QWidget*>(f.command));

    f.command->setEnabled(false);
    // The name is last in the tab order, so with it disabled too no candidate is left on the form
    // itself.
    f.name->setEnabled(false);
    // Puts the focus on a known widget, so that the last check can show that a search without
    // result leaves it there. The field is enabled, but inside the controller it is no candidate.
    f.in_controller->setFocus();
    QCOMPARE(give_first_focus(&f.form, f.controller), static_cast<QWidget*>(nullptr));
    QCOMPARE(focused(), static_cast<QWidget*>(f.in_controller));
  }
};

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// defined in a .cpp, so its moc output has to be included below it.
QTEST_MAIN(control_walk_test)
#include "control_walk_qtest.moc"
