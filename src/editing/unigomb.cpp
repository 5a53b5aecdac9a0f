/*
 * Builds the button row and carries traffic both ways between it and the record controller. A
 * press enters through click(), which runs the form's override when one is set and
 * controller_.press otherwise; the controller answers through the edit_view methods, which enable
 * buttons, move the focus, refresh bound controls and lock or unlock input controls. Several of
 * those work on window(), so start() has to wait until the widget sits in its form and the form's
 * controls exist.
 */
#include "editing/unigomb.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>

#include "editing/first_focus.h"
#include "editing/form_refresh.h"
#include "editing/unigomb_icons.h"
#include "shell/box_recheck.h"
#include "shell/icon_button.h"
#include "shell/leave_guard.h"

namespace balnex::editing {
namespace {

// A little more room after the last button of each group: moves, find,
// the edit buttons, save and undo, print, exit.
bool ends_group(button b) {
  return b == button::last || b == button::find || b == button::delete_record ||
         b == button::undo || b == button::print;
}

}  // namespace

unigomb::unigomb(edit_backend& backend, edit_hooks& hooks, message_box& mb, QWidget* parent)
    : QWidget(parent), controller_(backend, hooks, *this, mb) {
  setObjectName(QStringLiteral("Unigomb1"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  for (button b : all_buttons) {
    auto* g = new shell::icon_button(unigomb_icon(b),
                                     QString::fromUtf8(tooltip(b).data(),
                                                       static_cast<int>(tooltip(b).size())),
                                     this);
    g->setObjectName(QString::fromLatin1(member_name(b).data(),
                                         static_cast<int>(member_name(b).size())));
    g->setFixedSize(34, 34);
    g->setEnabled(false);
    connect(g, &QToolButton::clicked, this, [this, b] { click(b); });
    buttons_[index_of(b)] = g;
    row->addWidget(g);
    if (ends_group(b)) row->addSpacing(8);
  }
  shell::leave_guard::exempt(gomb(button::undo));
  shell::leave_guard::exempt(gomb(button::cancel));
  row->addStretch(1);
}

unigomb::~unigomb() = default;

// The shortcut is created here and not in the constructor because window() is the form only once
// the widget has been embedded. A repeated call returns at once, so showEvent can call this on
// each show.
void unigomb::start() {
  if (controller_.started()) return;
  if (escape_ == nullptr) {
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), window());
    escape_->setContext(Qt::WindowShortcut);
    connect(escape_, &QShortcut::activated, this, &unigomb::answer_escape);
  }
  controller_.start();
  refresh_form();  // the form opens showing its current record
}

void unigomb::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  start();
}

void unigomb::hide_buttons(std::initializer_list<button> hidden) {
  for (button b : hidden) gomb(b)->hide();
}

// An empty function removes the override, since click() tests it before calling.
void unigomb::override_click(button b, std::function<void()> click_) {
  overrides_[index_of(b)] = std::move(click_);
}

// An override that wants the standard action has to call controller().press(b); calling click(b)
// from it would come back to the override without end.
void unigomb::click(button b) {
  if (const auto& own = overrides_[index_of(b)]) {
    own();
  } else {
    controller_.press(b);
  }
}

// Esc is the click of whichever button answers it now, and like a click
// does nothing while that button is disabled.
void unigomb::answer_escape() { gomb(escape_button_)->click(); }

void unigomb::show_buttons(const button_states& states) {
  for (button b : all_buttons) gomb(b)->setEnabled(states.enabled(b));
}

void unigomb::focus_button(button b) { gomb(b)->setFocus(Qt::OtherFocusReason); }

void unigomb::set_escape_button(button b) { escape_button_ = b; }

void unigomb::refresh_form() {
  refresh_bound_controls(window());
  emit refreshed();
}

// Makes a new walk in place of an earlier one. unlock_controls and lock_controls use this same
// walk and do nothing before it exists.
void unigomb::record_and_lock_controls(enabled_states& out) {
  walk_ = std::make_unique<control_walk>(window(), this);
  walk_->record_and_lock(out);
}

void unigomb::unlock_controls(enabled_states& in) {
  if (walk_) walk_->unlock(in);
}

void unigomb::lock_controls() {
  if (walk_) walk_->lock();
}

void unigomb::first_focus() { give_first_focus(window(), this); }

bool unigomb::recheck_boxes() { return shell::recheck_boxes(window()); }

void unigomb::close_form() {
  // reject() gives a dialog the result Rejected, which ends a running exec(); another window gets
  // a close event, which it may refuse.
  if (auto* dialog = qobject_cast<QDialog*>(window())) {
    dialog->reject();
  } else {
    window()->close();
  }
}

}  // namespace balnex::editing
