// ERRORHANDLE: the second runtime-error report, for code that reports an
// error itself and then ends the program.
//
// It builds the text, shows it in one stop box with an OK button titled
// "Hiba", then ends the program through a replaceable hook, so that a test
// can catch the end instead of losing the test program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "routines/message_box.h"

namespace balnex {

// The five lines of the report, each ended by LF then CR; the message,
// source and program are trimmed of blanks at both ends.
std::string error_report_text(int error_number, std::string_view message, std::string_view source,
                              std::string_view program, int line);

// Shows the report, then calls the program-end hook with exit code 1. It
// returns only when the hook returns (as a test's hook may).
void ERRORHANDLE(message_box& box, int error_number, std::string_view message,
                 std::string_view source, std::string_view program, int line);

// Replaces the program-end hook; an empty function restores the default,
// std::exit. Returns the hook that was set before.
std::function<void(int)> set_program_end_hook(std::function<void(int)> hook);

}  // namespace balnex
