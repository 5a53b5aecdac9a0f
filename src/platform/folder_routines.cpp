#include "platform/folder_routines.h"

#include <filesystem>
#include <system_error>

#include "platform/case_insensitive_paths.h"

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

bool folder_exists(std::string_view path) {
  const auto found = find_existing(program_path(path));
  std::error_code ec;
  return found && fs::is_directory(*found, ec);
}

}  // namespace

std::string GetFileDir(std::string_view path) {
  if (path.empty()) return {};
  const auto cut = path.find_last_of("\\/");
  const std::string_view folder =
      cut == std::string_view::npos ? path.substr(0, 1) : path.substr(0, cut + 1);
  return folder_exists(folder) ? std::string(folder) : std::string();
}

int DIRMAKE(std::string_view path) {
  if (path.empty() || folder_exists(path)) return 0;
  std::error_code ec;
  fs::create_directories(resolve_case(program_path(path)), ec);
  // The answer is whether the folder is there now; why it is not (no
  // right, a file in the way) the callers do not need.
  return folder_exists(path) ? 1 : 0;
}

}  // namespace balnex::platform
