/*
 * Starts xdg-open through launcher_ and reports only whether that start worked. An operation other
 * than "open" returns before anything is launched.
 */
#include "platform/xdg_document_opener.h"

#include <algorithm>
#include <cctype>

namespace balnex::platform {

namespace {

// Works on its own copy of the word. The unsigned char parameter matters: std::tolower is
// undefined for negative values, which bytes above 127 can be as plain char.
bool is_open(std::string operation) {
  std::transform(operation.begin(), operation.end(), operation.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return operation == "open";
}

}  // namespace

int xdg_document_opener::open(const open_request& request) {
  if (!is_open(request.operation)) return open_no_association;
  std::string file = request.file.string();
  // A name starting with '-' would be read by xdg-open as an option.
  if (!file.empty() && file.front() == '-') file = "./" + file;

  command_line command{"xdg-open", {file}, request.working_folder};
  const auto result = launcher_.run(command, request.style, false);
  return result.started ? open_handed_over : open_no_association;
}

}  // namespace balnex::platform
