// lookup_form: the search windows over the services ("Keresés -
// Szolgáltatások", cikker) and over the fund catalogue ("Keresés - OEP
// törzs", oepker).
//
// Both work on the caller's open table: the list shows the caller's
// pointer, and on return the pointer is on the entry where the lookup
// stopped, so the caller reads the chosen entry from its own table. The
// list shows code, name and legal titles and reads only the rows it
// shows, whatever the size of the catalogue; beside it the prices of the
// selected row, worked out again whenever the row changes, and nothing
// when no row is selected (a search that found nothing). The search box
// positions the list on the first entry at or after its text in the
// list's order as each letter is typed, and again when it is left. Enter
// on a row, or a double click on a name, answers its code; Esc answers a
// blank code. The list opens on its name column; an answer from the name
// column leaves code and name in m.cikk and m.cikknev, and Esc from it
// blanks them.
#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>
#include <vector>

#include "routines/environment.h"
#include "shell/cursor_grid.h"
#include "shell/cursor_rows.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"
#include "store/cursor/work_area.h"

namespace balnex::masterdata {

enum class lookup_kind { services, fund_catalogue };

class lookup_form final : public shell::modal_form {
  Q_OBJECT

 public:
  lookup_form(QWidget* parent, environment& env, store::work_area& table, lookup_kind kind);

  // The code answered; blank until a row is chosen.
  const std::string& chosen() const { return chosen_; }

  shell::line_box* search = nullptr;
  shell::cursor_grid* list = nullptr;
  // Beside the list, in the order shown.
  std::vector<QLineEdit*> amounts;

 protected:
  void on_escape() override;

 private:
  void choose(int column);
  void search_now();
  void show_amounts();

  environment& env_;
  store::work_area& table_;
  lookup_kind kind_;
  std::string chosen_;
};

// cikker: the service lookup. `text` is what the user typed in the calling
// screen: a nine-digit code that exists is answered at once without a
// window (and left in m.cikk, m.cikknev); otherwise the window opens on
// the position the text finds (see service_search.h), or on the current
// record without a text. Returns the chosen code, blank when none was
// chosen.
std::string cikker(QWidget* parent, environment& env, store::work_area& cikkek,
                   std::string_view text = {});

// oepker: the fund catalogue's lookup, opened on the current entry.
std::string oepker(QWidget* parent, environment& env, store::work_area& oep);

}  // namespace balnex::masterdata
