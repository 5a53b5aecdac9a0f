/*
 * Hands out the scripted answers in the order they were added, recording each request before
 * checking that an answer is left.
 */
#include "platform/scripted_file_open_dialog.h"

#include <stdexcept>

namespace balnex::platform {

std::optional<std::filesystem::path> scripted_file_open_dialog::choose(
    const file_open_request& request) {
  requests_.push_back(request);
  if (answers_.empty())
    throw std::logic_error("scripted_file_open_dialog: no answer left for \"" + request.title + "\"");
  auto answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

}  // namespace balnex::platform
