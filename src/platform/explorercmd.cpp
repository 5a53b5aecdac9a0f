#include "platform/explorercmd.h"

#include "platform/case_insensitive_paths.h"

namespace balnex::platform {

int explorercmd(document_opener& opener, std::string_view file, std::string_view working_folder,
                std::string_view operation, window_style style) {
  if (file.empty()) return -1;
  open_request request;
  if (!working_folder.empty()) request.working_folder = resolve_case(program_path(working_folder));
  // A relative name belongs to the working folder, so it is looked up there.
  const auto path = program_path(file);
  request.file = resolve_case(
      path.is_relative() && !request.working_folder.empty() ? request.working_folder / path : path);
  request.operation = operation.empty() ? std::string("Open") : std::string(operation);
  request.style = style;
  return opener.open(request);
}

}  // namespace balnex::platform
