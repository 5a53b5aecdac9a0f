// text_entry: the typing part shared by the kit's text, date and number
// boxes: input masks, forced capitals, maximum length, enter hooks and
// the leave guard.
//
// Typing follows the box's mask key by key (see input_mask); without a
// mask the box takes free text, made capital when asked, up to its
// maximum length. A full box stays where it is; only Enter, Tab and the
// arrows leave it, and only through leave(), which each kind of box
// implements (its checks, then storing the value). Enter hooks run each
// time the user enters the box (by key or mouse, not when the focus comes
// back after a message).
#pragma once

#include <QLineEdit>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/box_recheck.h"
#include "shell/input_mask.h"

namespace balnex::shell {

class leave_guard;

class text_entry : public QLineEdit, public rechecked_box {
  Q_OBJECT

 public:
  using enter_hook = std::function<void(text_entry&)>;

  explicit text_entry(QWidget* parent = nullptr);

  void set_mask(std::string_view mask);
  const input_mask& mask() const { return mask_; }
  void set_upper(bool upper);
  void set_max_length(int chars);
  void add_enter_hook(enter_hook hook) { enter_hooks_.push_back(std::move(hook)); }

  // The text shown, UTF-8.
  std::string shown_text() const;
  // Shows a value: through the mask when there is one, capitals when
  // forced. Nothing is stored.
  void show_text(std::string_view utf8);
  // Types the text as if the user had typed it where the cursor stands.
  void type_text(std::string_view utf8);
  // Cursor after the last character that is not a blank.
  void cursor_to_end();

  // Runs the box's checks and stores the value, as when the user leaves
  // it; false when a blocking check keeps the user in the box. Forms call
  // it before they save a record that the user did not leave by a key.
  virtual bool leave() = 0;
  // Leaves the box when its text was changed since it last showed the
  // stored value; otherwise runs the blocking checks on the value shown.
  bool check_again() override { return edited() ? leave() : passes_checks(); }
  // The text differs from what the box last showed of its value.
  bool edited() const { return text() != shown_; }

 signals:
  void left();

 protected:
  // The blocking checks on the value shown, nothing stored.
  virtual bool passes_checks() const = 0;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool type_char(char32_t c);
  void apply(const input_mask::edit& e);
  input_mask::edit current_edit() const;

  input_mask mask_;
  QString shown_;  // the text show_text() put there
  bool upper_ = false;
  std::vector<enter_hook> enter_hooks_;
  leave_guard* guard_ = nullptr;
};

namespace enter_hooks {
text_entry::enter_hook cursor_to_end();
text_entry::enter_hook type_ahead(std::string text);
}  // namespace enter_hooks

}  // namespace balnex::shell
