// occasions_window: how the prescription form opens the treatment
// occasions of its current line: from the line's "Felvétel / módosítás"
// button to record the treatment days, and by a right-click on the line
// grid to look at them (keznez).
//
// The form calls an occasions_opener; the window of the treatment days
// plugs in its own. Until it is there, occasions_list_window shows the
// line's occasion rows read-only (number, date and amounts) and says that
// the days cannot be recorded yet.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/grid_view.h"
#include "shell/modal_form.h"
#include "shell/vector_row_source.h"
#include "store/index/tagged_table.h"

namespace balnex::prescriptions {

struct occasions_request {
  std::string sorszam;  // the prescription's serial, as stored
  std::string cikk;     // the line's service
  std::string cikknev;  // shown in the title
  bool view_only = true;
};

// Opens the window modally over `parent`; returns when it has closed.
using occasions_opener =
    std::function<void(QWidget* parent, store::tagged_table& forgdat, const occasions_request&)>;

class occasions_list_window final : public shell::modal_form {
 public:
  occasions_list_window(QWidget* parent, store::tagged_table& forgdat,
                        const occasions_request& request);
  ~occasions_list_window() override;

 private:
  std::unique_ptr<shell::vector_row_source> rows_;
  shell::grid_view* list_ = nullptr;
};

// The opener of the list window above.
occasions_opener occasions_list_opener();

}  // namespace balnex::prescriptions
