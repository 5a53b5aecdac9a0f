/*
 * Compares each tag's stored entries with a list computed afresh from the records, and returns the
 * first difference found. A table without an index passes.
 */
#include "store/index/tag_consistency.h"

#include <string>

#include "store/index/btree.h"
#include "store/index/index_entries.h"

namespace balnex::store {
namespace {

tag_consistency fault(const tagged_table& t, std::size_t tag, std::string what) {
  return {false,
          t.path().filename().string() + ", tag " + t.tag(tag).name + ": " + std::move(what)};
}

}  // namespace

tag_consistency check_tags_against_table(tagged_table& t) {
  if (!t.has_index()) return {};
  // The page structure is checked first because the walks below rely on it.
  index_check_result structure = t.index().check();
  if (!structure.ok) return {false, t.path().filename().string() + ": " + structure.problem};

  const std::uint32_t n = t.record_count_with_deleted();
  key_bytes key;
  for (std::size_t tag = 0; tag < t.tag_count(); ++tag) {
    entry_batch expected;
    // Deleted records are included, since deleting a record leaves its entries in the tags.
    for (std::uint32_t r = 1; r <= n; ++r) {
      t.key_of(tag).record_key(t.record(r).bytes(), key);
      expected.add(key, r);
    }
    // Entries were added in record order but the tree is walked in key order. Records 1 and 2 with
    // keys B and A must be expected as 2, then 1.
    expected.sort();
    if (t.index().entry_count(tag) != expected.size())
      return fault(t, tag,
                   std::to_string(t.index().entry_count(tag)) + " entries for " +
                       std::to_string(expected.size()) + " records");
    btree tree = t.index().tree(tag);
    std::size_t k = 0;
    for (tree_position at = tree.first(); at.valid(); at = tree.next(at), ++k) {
      const entry_ref stored = tree.entry(at);
      // The count compared above is the index's own figure; a longer walk must stop before
      // expected is read past its end.
      if (k >= expected.size()) return fault(t, tag, "more entries than records");
      const entry_ref want = expected[k];
      if (compare_entries(stored.key, stored.recno, want.key, want.recno) != 0)
        return fault(t, tag,
                     "entry " + std::to_string(k + 1) + " is for record " +
                         std::to_string(stored.recno) + ", the records give record " +
                         std::to_string(want.recno) +
                         (stored.recno == want.recno ? " with another key" : ""));
    }
    // The opposite case: the walk matched so far but ended early.
    if (k != expected.size()) return fault(t, tag, "fewer entries than records");
  }
  return {};
}

}  // namespace balnex::store
