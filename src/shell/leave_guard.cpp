#include "shell/leave_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace balnex::shell {
namespace {

constexpr const char* exempt_property = "balnex_leave_exempt";

// The widget a press on `target` would give the focus to, or the button it
// would press; nullptr when the press leaves the focus where it is.
QWidget* leave_target(QWidget* target) {
  for (QWidget* w = target; w != nullptr; w = w->parentWidget()) {
    if (!w->isEnabled()) return nullptr;
    if (qobject_cast<QAbstractButton*>(w) != nullptr) return w;
    if (w->focusPolicy() & Qt::ClickFocus) return w;
    if (w->isWindow()) return nullptr;
  }
  return nullptr;
}

}  // namespace

// Sees every event of the application while the box has the focus: it
// passes on the presses that reach a window and counts the windows shown
// (a message shown by a leave check takes the mouse release that belonged
// to the press). Kept apart from the guard so that the box's own events
// are not seen twice. It stays installed while a message has the focus:
// installing a filter while Qt runs the filters would make Qt run one of
// them twice for the same event.
class leave_guard::press_watch : public QObject {
 public:
  explicit press_watch(leave_guard* guard) : QObject(guard), guard_(guard) {
    qApp->installEventFilter(this);
  }
  ~press_watch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w != nullptr && w->isWindow()) ++guard_->windows_shown_;
      return false;
    }
    return guard_->on_window_press(watched, event);
  }

 private:
  leave_guard* guard_;
};

leave_guard::leave_guard(QWidget* box, std::function<bool()> leave, bool arrows_leave)
    : QObject(box), box_(box), leave_(std::move(leave)), arrows_leave_(arrows_leave) {
  box_->installEventFilter(this);
}

leave_guard::~leave_guard() { watch_application(false); }

void leave_guard::exempt(QWidget* widget) { widget->setProperty(exempt_property, true); }

bool leave_guard::is_exempt(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w->property(exempt_property).toBool()) return true;
    if (w->isWindow()) break;
  }
  return false;
}

void leave_guard::watch_application(bool on) {
  if (on && press_watch_ == nullptr) {
    press_watch_ = new press_watch(this);
  } else if (!on && press_watch_ != nullptr) {
    press_watch_->deleteLater();  // may be inside its own filter right now
    qApp->removeEventFilter(press_watch_);
    press_watch_ = nullptr;
  }
}

bool leave_guard::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_) return false;
  switch (event->type()) {
    case QEvent::FocusIn:
      watch_application(true);
      break;
    case QEvent::FocusOut: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        watch_application(false);
      break;
    }
    case QEvent::KeyPress:
      return on_key(static_cast<QKeyEvent*>(event));
    default:
      break;
  }
  return false;
}

bool leave_guard::on_window_press(QObject* watched, QEvent* event) {
  // Presses are caught where they reach the box's window, before Qt hands
  // them to a widget and moves the focus there.
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
    return false;
  auto* window = qobject_cast<QWindow*>(watched);
  QWidget* top = box_->window();
  if (window == nullptr || top->windowHandle() != window || !box_->hasFocus()) return false;
  const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
  QWidget* target = top->childAt(at);
  if (target == nullptr || target == box_ || box_->isAncestorOf(target)) return false;
  return on_press(target);
}

bool leave_guard::on_key(QKeyEvent* event) {
  if (passing_) return false;
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  const bool tab = (key == Qt::Key_Tab && mods == Qt::NoModifier) || key == Qt::Key_Backtab;
  const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier;
  const bool arrow =
      arrows_leave_ && (key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier;
  if (!tab && !enter && !arrow) return false;
  if (!leave_()) return true;
  if (tab) return false;  // Qt moves the focus as usual
  move_focus(key != Qt::Key_Up);
  return true;
}

bool leave_guard::on_press(QWidget* target) {
  QWidget* goal = leave_target(target);
  if (goal == nullptr || is_exempt(target)) return false;
  const int shown_before = windows_shown_;
  const bool may_leave = leave_();
  if (!may_leave) {
    box_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (windows_shown_ != shown_before) {
    if (goal->focusPolicy() & Qt::ClickFocus) goal->setFocus(Qt::MouseFocusReason);
    return true;
  }
  return false;
}

void leave_guard::move_focus(bool forward) {
  // A synthetic Tab lets Qt choose the next box by its own focus rules.
  QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                forward ? Qt::NoModifier : Qt::ShiftModifier);
  passing_ = true;
  QApplication::sendEvent(box_, &tab);
  passing_ = false;
}

}  // namespace balnex::shell
