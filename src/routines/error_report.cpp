/*
 * Formats a runtime error as labelled lines, shows it in a box and then hands control to a single
 * process-wide end hook. The hook is shared state: whatever was last set is what the next
 * ERRORHANDLE call runs.
 */
#include "routines/error_report.h"

#include <cstdlib>
#include <utility>

#include "routines/text_routines.h"

namespace balnex {
namespace {

std::function<void(int)>& program_end_hook() {
  // A function-local static is built on first use, so the hook exists even if it is set during
  // static initialisation.
  static std::function<void(int)> hook = [](int code) { std::exit(code); };
  return hook;
}

}  // namespace

std::string error_report_text(int error_number, std::string_view message, std::string_view source,
                              std::string_view program, int line) {
  constexpr std::string_view end_of_line = "\n\r";
  std::string text;
  const auto add = [&](std::string_view label, std::string_view value) {
    text.append(label).append(value).append(end_of_line);
  };
  add("Hiba kód:    ", std::to_string(error_number));
  add("Hiba üzenet: ", trim_both(message));
  add("Hibás kód:   ", trim_both(source));
  add("Program:     ", trim_both(program));
  add("Sor:         ", std::to_string(line));
  return text;
}

void ERRORHANDLE(message_box& box, int error_number, std::string_view message,
                 std::string_view source, std::string_view program, int line) {
  box.show({.text = error_report_text(error_number, message, source, program, line),
            .title = "Hiba",
            .icon = mb_icon::stop,
            .buttons = mb_buttons::ok});
  // Must follow the box, because the default hook does not return.
  program_end_hook()(1);
}

std::function<void(int)> set_program_end_hook(std::function<void(int)> hook) {
  // An empty std::function would throw when called, so the hook is kept callable at all times.
  if (!hook) hook = [](int code) { std::exit(code); };
  return std::exchange(program_end_hook(), std::move(hook));
}

}  // namespace balnex
