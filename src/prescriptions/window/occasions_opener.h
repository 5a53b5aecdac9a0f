// occasions_opener: how the prescription form opens the treatment days of
// its current line: from the line's "Felvétel / módosítás" button to
// record them (inside the form's transaction), and by a right-click on the
// line grid only to look at them (keznez). By default the occasions window
// forgdat opens; tests put their own opener in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/form_context.h"

class QWidget;

namespace balnex::prescriptions {

struct occasions_request {
  std::string sorszam;             // the prescription's serial, as stored
  std::uint32_t forgtet_recno = 0;  // the line
  std::string cikknev;             // the line's service
  bool view_only = true;
};

// Opens the window modally over `parent`; returns when it has closed.
using occasions_opener = std::function<void(QWidget* parent, const occasions_request&)>;

// The occasions window forgdat over the form's open tables of `ctx`.
occasions_opener forgdat_opener(shell::form_context& ctx);

}  // namespace balnex::prescriptions
