/*
 * Matches paths against the directory entries one component at a time, so a name written in
 * another case still reaches its entry. walk does the matching both for find_existing, which needs
 * the whole path, and for resolve_case, which accepts a missing tail. list_matching finds its
 * folder through find_existing and then filters the entries, and any_match asks it for the whole
 * list. Disk errors are taken into error codes and count as nothing found.
 */
#include "platform/case_insensitive_paths.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/name_fold.h"
#include "platform/wildcard.h"

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

// Looks at the entry itself without following a link, so a link whose target is gone still counts
// as existing.
bool entry_exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// The entry of `folder` spelled like `name` without regard to case.
std::optional<fs::path> find_entry(const fs::path& folder, const fs::path& name) {
  const fs::path exact = folder / name;
  // The folder is scanned only when this single lookup of the exact spelling fails.
  if (entry_exists(exact)) return exact;

  const std::string wanted = fold_name(name.string());
  std::optional<std::string> best;
  std::error_code ec;
  // An empty folder is the start of a relative path; the iterator needs "." for it, while the
  // returned path stays without it.
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    // Directory order is arbitrary, so the smallest name is kept: of FORG.DBF and Forg.dbf the
    // first is taken, as 'O' sorts before 'o'.
    if (fold_name(candidate) == wanted && (!best || candidate < *best)) best = std::move(candidate);
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

bool passes(const fs::directory_entry& entry, entry_filter filter) {
  std::error_code ec;
  switch (filter) {
    case entry_filter::files:
      return entry.is_regular_file(ec);
    case entry_filter::folders:
      return entry.is_directory(ec);
    case entry_filter::any:
      return true;
  }
  return false;
}

// Walks `p` component by component: `resolved` is the spelling on disk of
// the leading components that exist, `rest` the components from the first
// one that does not.
struct walk_result {
  fs::path resolved;
  fs::path rest;
  bool complete = true;
};

walk_result walk(const fs::path& p) {
  walk_result result;
  result.resolved = p.root_path();
  for (const auto& part : p.relative_path()) {
    // After the first missing component nothing more is looked up: with only /data on disk,
    // /DATA/New/x gives resolved /data and rest New/x.
    if (!result.complete) {
      result.rest /= part;
    } else if (part.empty() || part == "." || part == "..") {
      // The directory iterator does not report "." and "..", and an empty part comes from a
      // trailing slash, so these are kept without a lookup.
      result.resolved /= part;
    } else if (auto found = find_entry(result.resolved, part)) {
      result.resolved = std::move(*found);
    } else {
      result.complete = false;
      result.rest = part;
    }
  }
  return result;
}

}  // namespace

std::optional<fs::path> find_existing(const fs::path& p) {
  if (p.empty()) return std::nullopt;
  auto result = walk(p);
  if (!result.complete) return std::nullopt;
  // walk appends dot parts unchecked, so the finished path is tested once more.
  if (!entry_exists(result.resolved.empty() ? fs::path(".") : result.resolved)) return std::nullopt;
  return std::move(result.resolved);
}

fs::path resolve_case(const fs::path& p) {
  auto result = walk(p);
  return result.complete ? std::move(result.resolved) : result.resolved / result.rest;
}

std::vector<fs::path> list_matching(const fs::path& folder, std::string_view pattern,
                                    entry_filter filter) {
  std::vector<std::pair<std::string, fs::path>> found;
  const auto where = find_existing(folder.empty() ? fs::path(".") : folder);
  if (!where) return {};
  std::error_code ec;
  fs::directory_iterator it(*where, ec);
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The name is tested first, so only matching entries can cost a status call.
    if (matches_wildcard(name, pattern) && passes(*it, filter)) {
      found.emplace_back(fold_name(name), it->path());
    }
  }
  // Equal folded names fall back to the path, so entries that differ only in case keep a fixed
  // order too.
  std::sort(found.begin(), found.end());
  std::vector<fs::path> out;
  out.reserve(found.size());
  for (auto& entry : found) out.push_back(std::move(entry.second));
  return out;
}

bool any_match(const fs::path& folder, std::string_view pattern, entry_filter filter) {
  return !list_matching(folder, pattern, filter).empty();
}

fs::path program_path(std::string_view path) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  return fs::path(text);
}

folder_and_pattern split_pattern(std::string_view path) {
  const auto cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos) return {fs::path("."), std::string(path)};
  // The separator stays with the folder, so "/x.dbf" gives the folder "/" and not an empty one.
  std::string_view folder = path.substr(0, cut + 1);
  return {program_path(folder), std::string(path.substr(cut + 1))};
}

}  // namespace balnex::platform
