/*
 * Makes the decisions of the update from plain text and keeps no state between calls. Server names
 * are ordered without regard to case, a version is cut out of a name by position, and versions are
 * compared as text. Only the check of the target folder touches the disk.
 */
#include "maintenance/update/update_rules.h"

#include <algorithm>
#include <system_error>

#include "platform/dos_path.h"

namespace balnex::maintenance::update {

std::string trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

namespace {

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only a to z change, whatever the locale; bytes of accented letters stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::optional<std::string> version_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // In "balnex_240412.exe" the dot is at 13, so characters 9 to 12 are taken, "0412".
  if (dot == std::string_view::npos || dot < 4) return std::nullopt;
  return std::string(name.substr(dot - 4, 4));
}

std::vector<std::string> greatest_first(std::vector<std::string> names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // Unfolded, a name beginning with "b" would stand above one beginning with "B" whatever their
    // versions, as lower case letters are the greater bytes.
    return folded(a) > folded(b);
  });
  return names;
}

std::optional<std::string> chosen_update(std::vector<std::string> names) {
  if (names.empty()) return std::nullopt;
  return greatest_first(std::move(names)).front();
}

std::string installed_version(const std::optional<std::string>& aktver) {
  if (!aktver || aktver->size() < 4) return std::string(no_version);
  return aktver->substr(0, 4);
}

bool update_is_due(std::string_view found, std::string_view installed) {
  return found > installed;
}

std::string tidied_target_folder(std::string_view typed) {
  std::string text(trimmed(typed));
  constexpr std::string_view dropped = "\\*,.-_=()!+";
  // A closing "\" is dropped here and put back below, so "C:\temp\" stays as it is. "C:\temp\*"
  // loses only the "*", and an empty box becomes "\".
  if (!text.empty() && dropped.find(text.back()) != std::string_view::npos) text.pop_back();
  if (text.empty() || text.back() != '\\') text += '\\';
  return text;
}

std::optional<std::filesystem::path> existing_target_folder(platform::drives& map,
                                                            std::string_view tidied) {
  auto folder = platform::resolve_dos_path(map, tidied);
  std::error_code ec;
  if (!folder || !std::filesystem::is_directory(*folder, ec)) return std::nullopt;
  return folder;
}

}  // namespace balnex::maintenance::update
