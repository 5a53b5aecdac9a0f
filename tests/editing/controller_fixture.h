// controller_fixture: an edit_controller over the memory backend, the
// recording view and hooks and a scripted message box, started.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "call_log.h"
#include "editing/edit_controller.h"
#include "fake_backend.h"
#include "fake_view.h"
#include "recording_hooks.h"
#include "routines/scripted_message_box.h"

namespace balnex::editing::testing {

struct controller_fixture {
  call_log log;
  fake_backend backend;
  fake_view view;
  recording_hooks hooks{log};
  scripted_message_box mb;
  edit_controller controller{backend, hooks, view, mb};

  // Records with these keys (ordered by key), and input controls built
  // enabled (true) or disabled (false).
  explicit controller_fixture(std::vector<std::string> keys = {"A", "B", "C"},
                              std::vector<bool> controls = {true, false, true})
      : backend(log, std::move(keys)), view(log, std::move(controls)) {
    controller.start();
    log.clear();
  }

  std::string buttons() const { return view.shown.state_string(); }
};

// The state strings (top, prev, next, last, find, new, modify, delete,
// print, exit, save, undo) the tests expect most often.
inline constexpr const char* browse_no_record = "NNNNNINNNINN";
inline constexpr const char* editing_buttons = "NNNNNNNNNNII";

}  // namespace balnex::editing::testing
