/*
 * Joins the failure text and the system's reason with a line break and shows both in one message
 * with an OK button.
 */
#include "settlement/write_refusal.h"

#include <string>

#include "platform/file_error_text.h"

namespace balnex::settlement {

void show_refused_write(message_box& box, std::string_view failure,
                        const std::system_error& refusal, std::string_view title) {
  box.show({std::string(failure) + "\n" + platform::file_failure_text(refusal), std::string(title),
            mb_icon::stop, mb_buttons::ok, 1});
}

}  // namespace balnex::settlement
