// WordNyit: the mail merge through the word processor's command channel.
//
// That channel exists only on the system the program comes from. Here the
// merge cannot run: the routine tells the user, as it does when the word
// processor does not answer, and reports failure, so callers go on exactly
// as after an unreachable word processor.
#pragma once

#include <string_view>

#include "routines/message_box.h"

namespace balnex::platform {

inline constexpr std::string_view text_word_unreachable =
    "Nem sikerült a WinWord programban nyomtatni, ellenőrizze a beállításokat!";

// Shows text_word_unreachable for 3 seconds and returns false.
bool WordNyit(message_box& box, std::string_view columns, std::string_view main_document);

}  // namespace balnex::platform
