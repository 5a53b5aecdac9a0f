// compiled_tags: the key builders of a table's tags, compiled once against
// the table's field layout, with the list of tags each field feeds.
//
// tagged_table keeps one set for the tags of its index (tag i of the set is
// tag i of the index) and recompiles it whenever the layout or the tag
// list changes. collect_entries reads a table once to fill the entries of
// a bulk build of several tags.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/index/index_file.h"
#include "store/index/key_builder.h"
#include "store/table/table.h"

namespace balnex::store {

class compiled_tags {
 public:
  compiled_tags() = default;
  // Throws std::invalid_argument for a tag whose key the layout cannot
  // give (a field missing, or of a type that cannot be keyed).
  compiled_tags(const table_layout& layout, std::span<const tag_def> tags);

  std::size_t size() const { return builders_.size(); }
  bool empty() const { return builders_.empty(); }
  const key_builder& operator[](std::size_t i) const { return builders_[i]; }
  // The tags whose key reads field `field` (an index of the layout).
  std::span<const std::uint16_t> tags_of_field(std::size_t field) const {
    return field < by_field_.size() ? std::span<const std::uint16_t>(by_field_[field])
                                    : std::span<const std::uint16_t>();
  }

 private:
  std::vector<key_builder> builders_;
  std::vector<std::vector<std::uint16_t>> by_field_;
};

// The entries of every record of `t` (deleted ones included, since deletion
// only hides a record) for each tag of `tags`, in one pass.
std::vector<tag_contents> collect_entries(table& t, const compiled_tags& tags);

}  // namespace balnex::store
