/*
 * Finds the first file matching a path's pattern and, for datok(), compares the local days on
 * which two such files last changed.
 */
#include "platform/file_match_routines.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "platform/case_insensitive_paths.h"

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> first_match(std::string_view path) {
  const auto [folder, pattern] = split_pattern(path);
  if (pattern.empty()) return std::nullopt;
  auto found = list_matching(folder, pattern, entry_filter::files);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

std::tuple<int, int, int> day_changed(const fs::path& file) {
  struct stat info {};
  std::tm local{};
  if (::stat(file.c_str(), &info) != 0 || ::localtime_r(&info.st_mtime, &local) == nullptr) {
    throw std::runtime_error("cannot read the date of " + file.string());
  }
  // Tuples compare by year, then month, then day: (123, 11, 31) for 31 December 2023 is less than
  // (124, 0, 1) for the next day.
  return {local.tm_year, local.tm_mon, local.tm_mday};
}

}  // namespace

bool filetuti(std::string_view path) { return first_match(path).has_value(); }

int datok(std::string_view path1, std::string_view path2) {
  const auto first = first_match(path1);
  // Tested first, so the answer is 0 also when neither path matches.
  if (!first) return 0;
  const auto second = first_match(path2);
  if (!second) return 1;
  return day_changed(*first) < day_changed(*second) ? -1 : 1;
}

}  // namespace balnex::platform
