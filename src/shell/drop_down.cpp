/*
 * Maps a stored text to a list item and back. refresh() selects the item for the bound text, and
 * leave() checks the chosen item's text and stores it. picked_ is set by the user's choice and
 * cleared by refresh() and by a leave() that passes its blocking checks.
 */
#include "shell/drop_down.h"

#include "routines/text_routines.h"
#include "shell/leave_guard.h"

namespace balnex::shell {

drop_down::drop_down(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  // activated comes only from the user's choice, so set_value() does not set picked_.
  connect(this, &QComboBox::activated, this, [this] { picked_ = true; });
  new leave_guard(
      this, [this] { return leave(); }, false);
}

void drop_down::set_items(const std::vector<item>& items) {
  const std::string keep = value();
  clear();
  for (const item& i : items)
    addItem(QString::fromStdString(i.shown), QString::fromStdString(i.stored));
  set_value(keep);
}

void drop_down::bind(std::unique_ptr<binding<std::string>> b) {
  binding_ = std::move(b);
  refresh();
}

std::string drop_down::value() const {
  if (currentIndex() < 0) return {};
  return currentData().toString().toStdString();
}

void drop_down::set_value(const std::string& stored) {
  // Trailing blanks are ignored on both sides, so a stored "1  " finds the item "1".
  const std::string_view wanted = trim_right(stored);
  for (int i = 0; i < count(); ++i) {
    if (trim_right(itemData(i).toString().toStdString()) == wanted) {
      setCurrentIndex(i);
      return;
    }
  }
  setCurrentIndex(-1);
}

void drop_down::refresh() {
  if (binding_) set_value(binding_->get());
  picked_ = false;
}

bool drop_down::leave() {
  const std::string v = value();
  if (!checks_.passes_blocking(v)) return false;
  if (binding_) binding_->set(v);
  picked_ = false;
  checks_.run_warnings(v);
  emit left();
  return true;
}

}  // namespace balnex::shell
