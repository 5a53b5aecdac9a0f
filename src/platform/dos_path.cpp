/*
 * Turns a letter-based path into one under the drive's folder in three steps: choose the base,
 * reduce the rest to plain components, and let resolve_case find the spelling on disk.
 */
#include "platform/dos_path.h"

#include <string>
#include <vector>

#include "platform/case_insensitive_paths.h"

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// ".." is settled on the text alone, before the disk is consulted: a/../b gives b, and a ".." with
// nothing left to remove is dropped.
std::vector<std::string> components(std::string_view rest) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= rest.size()) {
    std::size_t end = at;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    const std::string_view part = rest.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    at = end + 1;
  }
  return parts;
}

}  // namespace

std::optional<fs::path> resolve_dos_path(drives& map, std::string_view path) {
  // Tested first, since a path starting with two separators would otherwise be taken from the root
  // of C:.
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) return std::nullopt;

  fs::path base;
  std::string_view rest = path;
  const auto letter = path.size() >= 2 && path[1] == ':' ? drive_letter(path[0]) : std::nullopt;
  if (letter || (!path.empty() && is_separator(path[0]))) {
    auto root = map.root(letter.value_or('C'));
    if (!root) return std::nullopt;
    base = std::move(*root);
    if (letter) rest.remove_prefix(2);
  } else {
    base = fs::current_path();
  }

  fs::path full = base;
  for (const auto& part : components(rest)) full /= part;
  return resolve_case(full);
}

}  // namespace balnex::platform
