// ERRHAND: the one handler of every unexpected failure of the program.
//
// Whatever escapes a routine, a form or an event handler ends here (main,
// the application's event delivery and the terminate handler call it).
// It shows the error in one box (title "Hiba", stop icon, OK and Cancel),
// hands control to a debugger on OK when one is attached, rolls back every
// open transaction, closes all tables and containers, restores the main
// window and ends the program with exit code 1. Nothing that was not
// already written survives.
#pragma once

#include <exception>
#include <functional>
#include <string_view>

#include "routines/message_box.h"
#include "startup/error_info.h"

namespace balnex {

inline constexpr int errhand_exit_code = 1;

// Step 1 of start-up: the box the handler shows its message in. Until it
// is installed the message goes to standard error.
void install_errhand(message_box& box);

// Shows the error and ends the program. It returns only when a test's end
// hook returns. A failure inside the handler, or a second error while its
// message is open, no longer asks anything: the program ends at once after
// the rollback.
void ERRHAND(const error_info& info);
// The same for a caught exception; `where` names the routine that caught it.
void ERRHAND(std::exception_ptr error, std::string_view where);

// Replaces how the program ends (default: flush the standard streams and
// leave without running further code). Returns the hook set before; an
// empty function restores the default.
std::function<void(int)> set_errhand_end_hook(std::function<void(int)> hook);

}  // namespace balnex
