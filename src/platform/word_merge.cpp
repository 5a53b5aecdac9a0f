/*
 * Answers a merge request with a timed notice and false, whatever its texts.
 */
#include "platform/word_merge.h"

#include <string>

namespace balnex::platform {

bool WordNyit(message_box& box, std::string_view, std::string_view) {
  box.notice(std::string(text_word_unreachable), 3);
  return false;
}

}  // namespace balnex::platform
