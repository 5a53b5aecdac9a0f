// startup_ui: what start-up asks of the windows: open a form by name and
// wait for it, and set the main window's caption. The program answers
// through the shell's form registry and its main window; tests through a
// double that records the names.
#pragma once

#include <string>
#include <string_view>

namespace balnex {

// The forms start-up opens, by the names the form registry knows them by.
inline constexpr std::string_view service_console_form = "dbu";
inline constexpr std::string_view first_use_form = "beallit";

class startup_ui {
 public:
  virtual ~startup_ui() = default;
  // Opens the form modally and returns when it has closed.
  virtual void open_form(std::string_view name) = 0;
  virtual void set_caption(const std::string& caption) = 0;
};

}  // namespace balnex
