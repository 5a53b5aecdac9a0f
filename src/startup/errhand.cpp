#include "startup/errhand.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "startup/shutdown.h"

namespace balnex {
namespace {

message_box* installed_box = nullptr;
bool handling = false;

void default_end(int code) {
  // Tables are closed by now; what is left is the stack of the failed
  // code, which must not run on.
  std::fflush(nullptr);
  std::_Exit(code);
}

std::function<void(int)>& end_hook() {
  static std::function<void(int)> hook = default_end;
  return hook;
}

bool debugger_attached() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
  }
  return false;
}

template <class Fn>
void quietly(Fn&& fn) {
  try {
    fn();
  } catch (...) {
    // The program is ending because of an error already reported; a second
    // failure while closing must not stop the rest of the way out.
  }
}

mb_answer show_message(const error_info& info) {
  const std::string text = errhand_text(info);
  if (installed_box == nullptr) {
    std::fputs(text.c_str(), stderr);
    return mb_answer::cancel;
  }
  return installed_box->show({.text = text,
                              .title = "Hiba",
                              .icon = mb_icon::stop,
                              .buttons = mb_buttons::ok_cancel,
                              .default_button = 1});
}

}  // namespace

void install_errhand(message_box& box) { installed_box = &box; }

void ERRHAND(const error_info& info) {
  const bool first = !handling;
  handling = true;
  if (first) {
    mb_answer answer = mb_answer::cancel;
    try {
      answer = show_message(info);
    } catch (...) {
      std::fputs(errhand_text(info).c_str(), stderr);
    }
    if (answer == mb_answer::ok && debugger_attached()) std::raise(SIGTRAP);
  }
  // Rolled back before anything is closed, so that closing cannot write
  // what the failed work left half done.
  quietly(rollback_all_transactions);
  // What kilep does, each part on its own: one failing must not keep the
  // others from running.
  auto& a = program_shutdown();
  for (auto* action : {&a.restore_main_window, &a.close_all_tables, &a.close_all_containers}) {
    if (*action) quietly(*action);
  }
  handling = false;
  end_hook()(errhand_exit_code);
}

void ERRHAND(std::exception_ptr error, std::string_view where) {
  ERRHAND(describe_error(std::move(error), where));
}

std::function<void(int)> set_errhand_end_hook(std::function<void(int)> hook) {
  if (!hook) hook = default_end;
  return std::exchange(end_hook(), std::move(hook));
}

}  // namespace balnex
