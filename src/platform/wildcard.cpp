/*
 * Tests a name against a pattern by folding both with fold_name, splitting them into code points
 * and running one matcher over the two lists. matches_wildcard first looks at how the pattern
 * ends, because a final ".*" or "." can be dropped for a name without a dot. match itself knows
 * nothing of extensions.
 */
#include "platform/wildcard.h"

#include <string>
#include <vector>

#include "platform/name_fold.h"
#include "routines/utf8.h"

namespace balnex::platform {

namespace {

// Raw bytes are kept apart from code points with the same value.
constexpr char32_t raw_mark = 0x80000000u;

std::vector<char32_t> folded_chars(std::string_view text) {
  const std::string folded = fold_name(text);
  std::vector<char32_t> out;
  for (std::size_t at = 0; at < folded.size();) {
    const auto ch = utf8_decode_at(folded, at);
    out.push_back(ch.malformed ? (ch.code_point | raw_mark) : ch.code_point);
    at += ch.size;
  }
  return out;
}

// Classic single-backtrack matcher: on a mismatch go back to the last '*'
// and let it swallow one more character.
bool match(const std::vector<char32_t>& name, const std::vector<char32_t>& pattern) {
  std::size_t n = 0, p = 0;
  std::size_t star = std::string::npos, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      star_name = n;
    } else if (star != std::string::npos) {
      // With "*ab" on "aab" the first 'a' matches, then 'b' fails against the second 'a'; '*'
      // takes one character, and matching resumes at the second 'a' and succeeds.
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

bool has_wildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool matches_wildcard(std::string_view name, std::string_view pattern) {
  const auto chars = folded_chars(name);
  if (ends_with(pattern, ".*") && match(chars, folded_chars(pattern))) return true;
  // "forg.*" fails on "forg" as written, for want of a dot, and is tried again as "forg".
  if (ends_with(pattern, ".*")) {
    return name.find('.') == std::string_view::npos &&
           match(chars, folded_chars(pattern.substr(0, pattern.size() - 2)));
  }
  // A pattern ending in ".." keeps its last dot and is matched as written.
  if (ends_with(pattern, ".") && !ends_with(pattern, "..")) {
    if (name.find('.') == std::string_view::npos) {
      return match(chars, folded_chars(pattern.substr(0, pattern.size() - 1)));
    }
  }
  return match(chars, folded_chars(pattern));
}

}  // namespace balnex::platform
