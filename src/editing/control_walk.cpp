/*
 * Gathers a form's input controls into one ordered list, then records, unlocks and locks them
 * through it. record_and_lock must run first, since the other two walk the list it fills. States
 * are matched to controls by position alone, so unlock has to read them in the order they were
 * appended.
 */
#include "editing/control_walk.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

#include "editing/control_look.h"

namespace balnex::editing {
namespace {

constexpr const char* group_property = "balnex_button_group";

bool is_list_box(const QWidget* w) { return qobject_cast<const QListView*>(w) != nullptr; }

bool is_recorded(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) != nullptr ||
         qobject_cast<const QTextEdit*>(w) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(w) != nullptr ||
         qobject_cast<const QAbstractButton*>(w) != nullptr ||
         qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr || is_list_box(w);
}

// Direct children only, in the parent's child order.
std::vector<QWidget*> child_widgets(QWidget* parent) {
  std::vector<QWidget*> out;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w != nullptr && !w->isWindow()) out.push_back(w);
  }
  return out;
}

// The control's own enabled setting, whatever its containers say.
bool built_enabled(const QWidget* w) { return w->isEnabledTo(w->parentWidget()); }

}  // namespace

void mark_button_group(QWidget* group) { group->setProperty(group_property, true); }

void control_walk::collect(QWidget* parent) {
  for (QWidget* w : child_widgets(parent)) {
    if (w == controller_) continue;
    if (w->property(group_property).toBool()) {
      // Only buttons directly inside the group count; other widgets in it are not entered.
      for (QWidget* b : child_widgets(w))
        if (qobject_cast<QAbstractButton*>(b) != nullptr) controls_.emplace_back(b);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      // Pages are taken by index because the tab widget's direct children are Qt's internal parts,
      // not the pages.
      for (int i = 0; i < tabs->count(); ++i) collect(tabs->widget(i));
    } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
      for (int i = 0; i < stack->count(); ++i) collect(stack->widget(i));
    } else if (is_recorded(w)) {
      controls_.emplace_back(w);
    }
  }
}

void control_walk::record_and_lock(enabled_states& out) {
  controls_.clear();
  collect(form_);
  for (const auto& w : controls_) {
    // Read before the disable below, or every control would be recorded as disabled. An enabled
    // box on a disabled page still records as enabled.
    out.append(built_enabled(w));
    show_disabled_text_black(w);
    if (is_list_box(w)) set_list_background(w, list_shade::locked);
    w->setEnabled(false);
  }
}

void control_walk::unlock(enabled_states& in) {
  for (const auto& w : controls_) {
    const bool on = in.next();
    if (w.isNull()) continue;  // its place in the states stays taken
    w->setEnabled(on);
    // A list box recorded as disabled keeps its locked grey.
    if (on && is_list_box(w)) {
      show_disabled_text_black(w);
      set_list_background(w, list_shade::unlocked);
    }
  }
}

void control_walk::lock() {
  for (const auto& w : controls_)
    if (!w.isNull()) w->setEnabled(false);
}

}  // namespace balnex::editing
