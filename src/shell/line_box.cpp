/*
 * Carries the text between an optional binding and the entry; unbound, refresh() does nothing and
 * leave() only skips the store.
 */
#include "shell/line_box.h"

#include "routines/text_routines.h"
#include "shell/letter_case.h"

namespace balnex::shell {

line_box::line_box(QWidget* parent) : text_entry(parent) {}

void line_box::bind(std::unique_ptr<binding<std::string>> b) {
  binding_ = std::move(b);
  refresh();
}

std::string line_box::value() const {
  // value_of() also drops literals after the last filled position, which trimming blanks would
  // leave standing.
  if (!mask().empty()) return to_utf8(mask().value_of(text().toStdU32String()));
  return std::string(trim_right(shown_text()));
}

void line_box::refresh() {
  if (binding_) show_text(binding_->get());
}

bool line_box::leave() {
  if (!checks_.passes_blocking(value())) return false;
  const std::string v = value();  // a check may have corrected the text
  if (binding_) binding_->set(v);
  checks_.run_warnings(v);
  emit left();
  return true;
}

}  // namespace balnex::shell
