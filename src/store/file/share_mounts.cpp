/*
 * Finds the one mount that a folder lives on and judges only that mount by its type and options.
 * Each line of the table is split into fields and turned into a mount record; lines that do not
 * parse or do not cover the folder are skipped. The deepest covering mount goes to problem_of, so
 * a bad option on a parent mount does not count. No state is kept between calls.
 */
#include "store/file/share_mounts.h"

#include <sstream>
#include <vector>

namespace balnex::store {

namespace {

// Octal escapes of the mount table (\040 for a blank).
std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() &&
        s.substr(i + 1, 3).find_first_not_of("01234567") == std::string_view::npos) {
      out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 3)), nullptr, 8)));
      i += 3;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::vector<std::string> split(std::string_view s, char by) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = s.find(by, from);
    // Empty pieces are kept, so field positions stay fixed: "a,,b" gives three pieces and an empty
    // string gives one.
    out.emplace_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

// Whether `folder` lies on `mount_point`, component by component.
bool lies_on(const std::filesystem::path& folder, const std::filesystem::path& mount_point) {
  auto f = folder.begin();
  // Comparing whole components keeps /mnt/a from covering /mnt/ab, which a plain prefix test would
  // accept.
  for (auto m = mount_point.begin(); m != mount_point.end(); ++m, ++f) {
    if (m->empty()) continue;  // a trailing separator
    if (f == folder.end() || *f != *m) return false;
  }
  return true;
}

struct mount {
  std::string point;
  std::string type;
  std::vector<std::string> options;  // mount and superblock options together
  bool has(std::string_view o) const {
    for (const auto& x : options)
      if (x == o) return true;
    return false;
  }
  // The key must be followed by '=', so "cache" does not match "cachetag=x". The first match wins,
  // and "cache=" gives an empty string, not nullopt.
  std::optional<std::string> value(std::string_view key) const {
    for (const auto& x : options)
      if (x.size() > key.size() && x.compare(0, key.size(), key) == 0 && x[key.size()] == '=')
        return x.substr(key.size() + 1);
    return std::nullopt;
  }
};

std::optional<mount> parse_line(const std::string& line) {
  const std::vector<std::string> fields = split(line, ' ');
  std::size_t dash = 0;
  // A varying number of optional fields precedes the lone "-", so it has to be searched for.
  // Starting at 6 leaves 0 free to mean not found. In "36 35 0:40 / /mnt rw - nfs4 srv:/x rw,noac"
  // dash is 6, the type is field 7 and the superblock options are field 9.
  for (std::size_t i = 6; i < fields.size(); ++i)
    if (fields[i] == "-") {
      dash = i;
      break;
    }
  if (dash == 0 || dash + 2 >= fields.size()) return std::nullopt;
  mount m;
  // Unescaped only after the split, or a blank in the path would shift the later fields.
  m.point = unescape(fields[4]);
  m.type = fields[dash + 1];
  for (const auto& o : split(fields[5], ',')) m.options.push_back(o);
  if (dash + 3 < fields.size())
    for (const auto& o : split(fields[dash + 3], ',')) m.options.push_back(o);
  return m;
}

std::optional<std::string> problem_of(const mount& m) {
  auto refused = [&](const std::string& option, const std::string& why) {
    return m.type + " mount " + m.point + " has " + option + ": " + why;
  };
  if (m.type == "cifs" || m.type == "smb3") {
    if (m.has("nobrl"))
      return refused("nobrl", "its byte-range locks never reach the server");
    const auto cache = m.value("cache");
    if (cache && (*cache == "loose" || *cache == "singleclient"))
      return refused("cache=" + *cache, "it caches the files as if no other computer wrote them");
    return std::nullopt;
  }
  if (m.type == "nfs" || m.type == "nfs4") {
    if (m.has("nolock")) return refused("nolock", "its locks never reach the server");
    const auto local = m.value("local_lock");
    if (local && (*local == "posix" || *local == "all"))
      return refused("local_lock=" + *local, "its locks never reach the server");
    // An absent option compares unequal to "0", so acregmin=0 alone is still refused.
    const bool no_cache =
        m.has("noac") || (m.value("acregmin") == "0" && m.value("acregmax") == "0");
    if (!no_cache)
      return refused("attribute caching (no noac)",
                     "it shows data other computers changed only seconds later; mount it with "
                     "noac");
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> mount_lock_problem(std::string_view mountinfo,
                                              const std::filesystem::path& folder) {
  std::optional<mount> best;
  std::istringstream in{std::string(mountinfo)};
  for (std::string line; std::getline(in, line);) {
    const auto m = parse_line(line);
    if (!m || !lies_on(folder, m->point)) continue;
    // Every candidate is an ancestor of the same folder, so the longer path is the deeper mount.
    // On a tie the later line wins, as a mount stacked on the same point hides the earlier one.
    if (!best || m->point.size() >= best->point.size()) best = m;
  }
  if (!best) return std::nullopt;
  return problem_of(*best);
}

}  // namespace balnex::store
