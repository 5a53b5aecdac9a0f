/*
 * Opens start-up's forms by name over the main window.
 */
#include "startup/app/qt_startup_ui.h"

#include <string>

namespace balnex::app {

void qt_startup_ui::open_form(std::string_view name) {
  forms_.open(std::string(name), frame_.window(), ctx_);
}

}  // namespace balnex::app
