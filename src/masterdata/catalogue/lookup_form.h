// lookup_form: the search windows over the services ("Keresés -
// Szolgáltatások", cikker) and over the fund catalogue ("Keresés - OEP
// törzs", oepker).
//
// Both work on the caller's open table: the list walks the caller's
// pointer, and on return the pointer is on the entry where the lookup
// stopped, so the caller reads the chosen entry from its own table. The
// list shows code, name and legal titles; beside it the prices of the
// current row, worked out again whenever the row changes. The search box
// positions the list, when left, on the first entry at or after its text
// in the list's order. Enter or a double click on a row answers its code;
// Esc answers a blank code.
#pragma once

#include <QLineEdit>
#include <memory>
#include <string>
#include <string_view>

#include "masterdata/catalogue/catalogue_rows.h"
#include "shell/form_context.h"
#include "shell/grid_view.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"
#include "store/cursor/work_area.h"

namespace balnex::masterdata {

enum class lookup_kind { services, fund_catalogue };

class lookup_form final : public shell::modal_form {
  Q_OBJECT

 public:
  lookup_form(QWidget* parent, store::work_area& table, lookup_kind kind);

  // The code answered; blank until a row is chosen.
  const std::string& chosen() const { return chosen_; }

  shell::line_box* search = nullptr;
  shell::grid_view* list = nullptr;
  // Beside the list, in the order shown.
  std::vector<QLineEdit*> amounts;

 private:
  void choose();
  void show_amounts();

  store::work_area& table_;
  lookup_kind kind_;
  catalogue_rows rows_;
  std::string chosen_;
};

// cikker: the service lookup. `text` is what the user typed in the calling
// screen: a nine-digit code that exists is answered at once without a
// window; otherwise the window opens on the position the text finds
// (see service_search.h), or on the current record without a text.
// Returns the chosen code, blank when none was chosen.
std::string cikker(QWidget* parent, store::work_area& cikkek, std::string_view text = {});

// oepker: the fund catalogue's lookup, opened on the current entry.
std::string oepker(QWidget* parent, store::work_area& oep);

}  // namespace balnex::masterdata
