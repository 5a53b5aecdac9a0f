/*
 * Ties a text entry to a decimal value through a number_format, which filters the typing, reads
 * the text and writes it back. The text itself holds the number; the binding is read by refresh()
 * and written by leave() once the blocking checks pass.
 */
#include "shell/number_box.h"

#include <QFocusEvent>
#include <QValidator>

namespace balnex::shell {
namespace {

class number_validator : public QValidator {
 public:
  number_validator(const number_format& format, QObject* parent)
      : QValidator(parent), format_(format) {}
  State validate(QString& input, int& /*pos*/) const override {
    // A half-typed text such as "-" has to count as Acceptable, because Invalid would block the
    // keystroke.
    return format_.acceptable(input.toStdString()) ? Acceptable : Invalid;
  }

 private:
  const number_format& format_;
};

}  // namespace

number_box::number_box(std::string_view mask, QWidget* parent) : text_entry(parent), format_(mask) {
  setValidator(new number_validator(format_, this));
  setAlignment(Qt::AlignRight);
  set_value(Decimal{});
}

void number_box::set_value(Decimal v) {
  show_text(hasFocus() ? format_.edit_text(v) : format_.display_text(v));
}

void number_box::bind(std::unique_ptr<binding<Decimal>> b) {
  binding_ = std::move(b);
  refresh();
}

void number_box::refresh() {
  if (binding_) set_value(binding_->get());
}

bool number_box::leave() {
  // The validator lets only numbers the mask holds through, so the text
  // always parses; an empty text is 0.
  const Decimal v = value().value_or(Decimal{});
  if (!checks_.passes_blocking(v)) return false;
  // Read again after the checks, so that if one of them changed the box, the new number is stored.
  const Decimal stored = value().value_or(v);
  if (binding_) binding_->set(stored);
  show_text(format_.display_text(stored));
  checks_.run_warnings(stored);
  emit left();
  return true;
}

void number_box::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  // Coming back from another window or a popup is no new entry, so the text and the selection
  // stay.
  if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
    if (const auto v = value()) show_text(format_.edit_text(*v));
    selectAll();
  }
  text_entry::focusInEvent(event);
}

}  // namespace balnex::shell
