/*
 * Sends typed keys, text pasted by key and text typed by hooks through type_char(), which applies
 * capitals and then the mask or the length limit. With a mask, an edit is taken out as text plus
 * cursor, changed by input_mask and put back whole by apply(). show_text() and set_mask() note the
 * resulting text in shown_, the reference edited() compares with.
 */
#include "shell/text_entry.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QValidator>

#include "shell/leave_guard.h"
#include "shell/letter_case.h"

namespace balnex::shell {
namespace {

QString to_qstring(std::u32string_view text) {
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::u32string to_u32(const QString& text) { return text.toStdU32String(); }

// Keeps edits that do not come through the keys (the context menu's
// paste, drag and drop) inside the mask, and makes them capital when the
// box forces capitals.
class entry_validator : public QValidator {
 public:
  // Holds references to the box's own mask and flag, so a later set_mask() or set_upper() takes
  // effect without a new validator. The box is also its parent.
  entry_validator(const input_mask& mask, const bool& upper, QObject* parent)
      : QValidator(parent), mask_(mask), upper_(upper) {}

  State validate(QString& input, int& /*pos*/) const override {
    if (upper_) input = to_qstring(to_upper(to_u32(input)));
    if (!mask_.empty() && !mask_.matches(to_u32(input))) return Invalid;
    return Acceptable;
  }

 private:
  const input_mask& mask_;
  const bool& upper_;
};

// Arrows carry no text, and Enter and Tab carry control characters that are not printable, so
// these keys fall through to QLineEdit.
bool is_typed_char(const QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  // Ctrl without Alt is a command; Ctrl+Alt is AltGr on many keyboards.
  if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) return false;
  const QString text = event->text();
  return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

text_entry::text_entry(QWidget* parent) : QLineEdit(parent) {
  setValidator(new entry_validator(mask_, upper_, this));
  setDragEnabled(false);
  guard_ = new leave_guard(
      this, [this] { return leave(); }, true);
}

void text_entry::set_mask(std::string_view mask) {
  mask_ = input_mask(mask);
  if (!mask_.empty()) {
    // The length goes first, because QLineEdit cuts a text to the maximum in force when it is set.
    // An empty mask leaves the earlier length and text as they were.
    setMaxLength(static_cast<int>(mask_.length()));
    setText(to_qstring(mask_.blank_text()));
    shown_ = text();
  }
}

void text_entry::set_upper(bool upper) { upper_ = upper; }

// Under a mask the mask's length rules, and the request is dropped.
void text_entry::set_max_length(int chars) {
  if (mask_.empty()) setMaxLength(chars);
}

std::string text_entry::shown_text() const { return text().toStdString(); }

void text_entry::show_text(std::string_view utf8) {
  std::u32string value = shell::to_u32(utf8);
  // Capitals come before fit(), so the mask judges the letters that will be shown.
  if (upper_) value = to_upper(value);
  if (!mask_.empty()) value = mask_.fit(value);
  setText(to_qstring(value));
  // Read back from the box rather than taken from value, so a text cut to the maximum length does
  // not count as edited.
  shown_ = text();
  setCursorPosition(0);
}

void text_entry::type_text(std::string_view utf8) {
  // A refused character is skipped and the next one still tried.
  for (char32_t c : shell::to_u32(utf8)) type_char(c);
}

// Without a mask, "12" followed by two blanks puts the cursor at 2. With one, next_input() may
// move it on, and the min keeps it within the text.
void text_entry::cursor_to_end() {
  const std::u32string text = to_u32(this->text());
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == U' ') --end;
  if (!mask_.empty()) end = mask_.next_input(end);
  deselect();
  setCursorPosition(static_cast<int>(std::min(end, text.size())));
}

input_mask::edit text_entry::current_edit() const {
  return {to_u32(text()), static_cast<std::size_t>(cursorPosition())};
}

void text_entry::apply(const input_mask::edit& e) {
  setText(to_qstring(e.text));
  setCursorPosition(static_cast<int>(e.cursor));
}

bool text_entry::type_char(char32_t c) {
  if (upper_) c = to_upper(c);
  if (mask_.empty()) {
    // The selection goes before the length check, so typing over two selected characters of a full
    // box of five still fits.
    if (hasSelectedText()) del();
    if (text().size() >= maxLength()) return false;
    insert(to_qstring(std::u32string(1, c)));
    return true;
  }
  input_mask::edit e = current_edit();
  if (hasSelectedText()) {
    const auto from = static_cast<std::size_t>(selectionStart());
    // Only the copy e is changed here; when the mask then refuses the character, the box keeps its
    // text and selection.
    e = mask_.erase(e, from, from + static_cast<std::size_t>(selectedText().size()));
  }
  const auto typed = mask_.type(e, c);
  if (!typed) return false;
  apply(*typed);
  return true;
}

void text_entry::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    type_text(QApplication::clipboard()->text().toStdString());
    return;
  }
  if (!mask_.empty()) {
    // QLineEdit's own deletion would take characters out and shorten the text, so under a mask
    // these keys go to input_mask. Ctrl+X without a selection matches no branch below and puts the
    // same text back.
    if (event->matches(QKeySequence::Cut) || event->key() == Qt::Key_Backspace ||
        event->key() == Qt::Key_Delete) {
      input_mask::edit e = current_edit();
      if (hasSelectedText()) {
        const auto from = static_cast<std::size_t>(selectionStart());
        if (event->matches(QKeySequence::Cut)) QApplication::clipboard()->setText(selectedText());
        e = mask_.erase(e, from, from + static_cast<std::size_t>(selectedText().size()));
      } else if (event->key() == Qt::Key_Backspace) {
        e = mask_.backspace(e);
      } else if (event->key() == Qt::Key_Delete) {
        e = mask_.del(e);
      }
      apply(e);
      return;
    }
    if (is_typed_char(event)) {
      for (char32_t c : to_u32(event->text())) type_char(c);
      return;
    }
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (is_typed_char(event)) {
    for (char32_t c : to_u32(event->text())) type_char(c);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void text_entry::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  // Closing the box's context menu also brings the focus back; without this test a type_ahead hook
  // would type its text again.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  // Hooks run in the order they were added, so cursor_to_end before type_ahead makes the typed
  // text follow what is there.
  for (const enter_hook& hook : enter_hooks_) hook(*this);
}

namespace enter_hooks {

text_entry::enter_hook cursor_to_end() {
  return [](text_entry& box) { box.cursor_to_end(); };
}

text_entry::enter_hook type_ahead(std::string text) {
  return [text = std::move(text)](text_entry& box) { box.type_text(text); };
}

}  // namespace enter_hooks

}  // namespace balnex::shell
