#include "store/cursor/cursor_position.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace balnex::store {
namespace {

// Bytes read as one number after the shared beginning: seven keep the
// arithmetic exact in a double.
constexpr std::size_t number_bytes = 7;

struct key_span {
  std::size_t shared;  // bytes the first and the last key have in common
  double first;
  double last;
};

double number_after(std::span<const std::byte> key, std::size_t from) {
  std::uint64_t n = 0;
  for (std::size_t i = 0; i < number_bytes; ++i) {
    const std::size_t at = from + i;
    n = (n << 8) | (at < key.size() ? std::to_integer<std::uint64_t>(key[at]) : 0u);
  }
  return static_cast<double>(n);
}

// The first and the last key of the tag, in the tag's order (a descending
// tag's first key is its largest).
std::optional<key_span> span_of(index_cursor& entries) {
  if (!entries.first()) return std::nullopt;
  const key_bytes first(entries.key());
  if (!entries.last()) return std::nullopt;
  const std::span<const std::byte> last = entries.key();
  std::size_t shared = 0;
  while (shared < first.size() && shared < last.size() && first.span()[shared] == last[shared])
    ++shared;
  return key_span{shared, number_after(first, shared), number_after(last, shared)};
}

std::optional<std::size_t> tag_of(cursor& c) {
  if (c.order().empty()) return std::nullopt;
  return c.table().find_tag(c.order());
}

// From the record number `start` on (in record-number order), the first
// visible one; then back from it.
bool go_to_visible_record(cursor& c, std::uint32_t start) {
  for (std::uint32_t r = start, end = c.table().record_count_with_deleted(); r <= end; ++r)
    if (c.go_to(r)) return true;
  return c.go_bottom();
}

}  // namespace

double estimated_position(cursor& c) {
  if (c.eof()) return c.bof() ? 0.0 : 1.0;
  tagged_table& t = c.table();
  const std::optional<std::size_t> tag = tag_of(c);
  if (!tag) {
    const std::uint32_t n = t.record_count_with_deleted();
    return n <= 1 ? 0.0 : static_cast<double>(c.recno() - 1) / (n - 1);
  }
  index_cursor entries(t.index(), *tag);
  const std::optional<key_span> span = span_of(entries);
  if (!span || span->first == span->last) return 0.0;
  key_bytes key;
  t.key_of(*tag).record_key(c.record().bytes(), key);
  const double at = number_after(key, span->shared);
  return std::clamp((at - span->first) / (span->last - span->first), 0.0, 1.0);
}

bool go_near(cursor& c, double fraction) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  tagged_table& t = c.table();
  const std::optional<std::size_t> tag = tag_of(c);
  if (!tag) {
    const std::uint32_t n = t.record_count_with_deleted();
    if (n == 0) return c.go_top();
    return go_to_visible_record(c, 1 + static_cast<std::uint32_t>(std::lround(fraction * (n - 1))));
  }
  index_cursor entries(t.index(), *tag);
  const std::optional<key_span> span = span_of(entries);
  if (!span) return c.go_top();
  // The key about `fraction` of the way: the shared beginning, then the
  // number between the first's and the last's.
  const auto target = static_cast<std::uint64_t>(
      std::llround(span->first + fraction * (span->last - span->first)));
  entries.last();
  key_bytes key(entries.key().first(std::min(span->shared, entries.key().size())));
  for (std::size_t i = number_bytes; i-- > 0;) key.push_back(static_cast<std::byte>(target >> (8 * i)));
  for (bool on = entries.seek(key); on; on = entries.next())
    if (c.go_to(entries.recno())) return true;
  return c.go_bottom();
}

}  // namespace balnex::store
