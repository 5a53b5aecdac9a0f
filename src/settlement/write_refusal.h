// How the destinations of the settlement files tell the user that a
// folder or disk refused them: the destination's own failure text with
// the stop icon, and the reason (platform::file_failure_text: the path and
// what the system answered) on the next line. The writers catch the
// refusal where they show this, so it never reaches the error handler.
#pragma once

#include <string_view>
#include <system_error>

#include "routines/message_box.h"

namespace balnex::settlement {

void show_refused_write(message_box& box, std::string_view failure,
                        const std::system_error& refusal, std::string_view title = "");

}  // namespace balnex::settlement
