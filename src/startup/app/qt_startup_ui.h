// qt_startup_ui: start-up's windows on the real program: forms by name
// through the shell's form registry over the main window, and the main
// window's caption.
#pragma once

#include "shell/form_context.h"
#include "shell/form_registry.h"
#include "startup/app/main_window_frame.h"
#include "startup/startup_ui.h"

namespace balnex::app {

class qt_startup_ui final : public startup_ui {
 public:
  qt_startup_ui(const shell::form_registry& forms, main_window_frame& frame,
                shell::form_context& ctx)
      : forms_(forms), frame_(frame), ctx_(ctx) {}

  void open_form(std::string_view name) override;
  void set_caption(const std::string& caption) override { frame_.set_caption(caption); }

 private:
  const shell::form_registry& forms_;
  main_window_frame& frame_;
  shell::form_context& ctx_;
};

}  // namespace balnex::app
