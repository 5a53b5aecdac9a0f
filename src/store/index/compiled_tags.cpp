/*
 * Builds one key_builder per tag and, for each field, the list of tag numbers whose keys read it.
 * collect_entries then runs those builders over the table's records, filling one batch per tag in
 * a single pass. Output i belongs to tag i of the set.
 */
#include "store/index/compiled_tags.h"

namespace balnex::store {

compiled_tags::compiled_tags(const table_layout& layout, std::span<const tag_def> tags)
    : by_field_(layout.fields.size()) {
  builders_.reserve(tags.size());
  for (std::size_t t = 0; t < tags.size(); ++t) {
    builders_.emplace_back(layout.fields, layout.page, tags[t]);
    for (const key_part& part : tags[t].parts) {
      // key_builder has checked that the field exists.
      std::vector<std::uint16_t>& feeds = by_field_[*layout.find(part.field)];
      const auto tag_no = static_cast<std::uint16_t>(t);
      // A tag's parts are handled one after another, so looking at the last number is enough to
      // avoid duplicates: if tag 2 uses a field in two parts, the field lists 2 once.
      if (feeds.empty() || feeds.back() != tag_no) feeds.push_back(tag_no);
    }
  }
}

std::vector<tag_contents> collect_entries(table& t, const compiled_tags& tags) {
  std::vector<tag_contents> out(tags.size());
  const std::uint32_t n = t.record_count_with_deleted();
  key_bytes key;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    out[i].def = tags[i].tag();
    if (n == 0) continue;
    // The first record's key length is a fair guess for the others.
    tags[i].record_key(t.record(1).bytes(), key);
    // This reserves the guessed key length plus 8 spare bytes per record: 1000 records with
    // 12-byte keys reserve 20000 bytes. A guess too low costs a reallocation, not correctness.
    out[i].entries.reserve(n, std::size_t{n} * (key.size() + 8));
  }
  // Record numbers start at 1, so the loop includes n.
  for (std::uint32_t r = 1; r <= n; ++r) {
    const std::string_view bytes = t.record(r).bytes();
    for (std::size_t i = 0; i < tags.size(); ++i) {
      tags[i].record_key(bytes, key);
      out[i].entries.add(key, r);
    }
  }
  return out;
}

}  // namespace balnex::store
