// unigomb: the record controller as a widget: a row of twelve icon buttons
// that a record-editing form embeds once (as "Unigomb1") to browse, add,
// change, delete, save and undo the records of its main table.
//
// The form builds its controls, puts the controller among them, and calls
// start() (the first show does it otherwise); from then on the form must
// not add or remove input controls, since the controller finds them by
// one walk (control_walk.h). The rules are edit_controller's; this widget
// shows its buttons, moves the focus, answers Esc with Exit while
// browsing and with Undo while editing, refreshes the form's bound
// controls and walks its input controls.
//
// A form hides the buttons it does not offer, and may replace a button's
// click with its own, which runs controller().press(b) (the controller's
// own click) before or after its own steps. The buttons carry their
// member names as object names ("Gomb_Top"). Undo and Exit can be pressed
// while a box refuses to be left, so an edit can always be abandoned.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

#include "editing/buttons.h"
#include "editing/control_walk.h"
#include "editing/edit_controller.h"
#include "editing/edit_view.h"

class QShortcut;
class QToolButton;

namespace balnex::editing {

class unigomb : public QWidget, private edit_view {
  Q_OBJECT

 public:
  unigomb(edit_backend& backend, edit_hooks& hooks, message_box& mb, QWidget* parent = nullptr);
  ~unigomb() override;

  // Records and locks the form's controls, applies the button rules and
  // shows the current record in the form's bound controls.
  void start();

  edit_controller& controller() { return controller_; }
  edit_state state() const { return controller_.state(); }
  QToolButton* gomb(button b) const { return buttons_[index_of(b)]; }

  void hide_buttons(std::initializer_list<button> hidden);
  void override_click(button b, std::function<void()> click);
  // What a press of the button does: the form's override or the
  // controller's own click.
  void click(button b);

 signals:
  // The form's bound controls show the current record again.
  void refreshed();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // edit_view
  void show_buttons(const button_states& states) override;
  void focus_button(button b) override;
  void set_escape_button(button b) override;
  void refresh_form() override;
  void record_and_lock_controls(enabled_states& out) override;
  void unlock_controls(enabled_states& in) override;
  void lock_controls() override;
  void first_focus() override;
  bool recheck_boxes() override;
  void close_form() override;

  void answer_escape();

  edit_controller controller_;
  std::array<QToolButton*, button_count> buttons_{};
  std::array<std::function<void()>, button_count> overrides_;
  std::unique_ptr<control_walk> walk_;
  QShortcut* escape_ = nullptr;
  button escape_button_ = button::cancel;
};

}  // namespace balnex::editing
