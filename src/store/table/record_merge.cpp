/*
 * Starts from the bytes the file holds now and lays this transaction's changed fields over them,
 * noting on the way which side changed what, which the deletion mark's conflict test needs at the
 * end.
 */
#include "store/table/record_merge.h"

namespace balnex::store {

namespace {

struct span_of {
  std::size_t at;
  std::size_t width;
};

std::string_view part(std::string_view bytes, span_of s) { return bytes.substr(s.at, s.width); }

}  // namespace

record_merge merge_record(const table_layout& layout, std::string_view original,
                          std::string_view seen, std::string_view mine, std::string_view now) {
  record_merge out;
  out.merged.assign(now);
  const span_of flag{0, 1};
  const bool ours_flag = part(mine, flag) != part(original, flag);
  const bool theirs_flag = part(now, flag) != part(seen, flag);
  // Equal marks are no conflict, so a record both sides deleted merges quietly.
  const bool flags_differ = part(mine, flag) != part(now, flag);
  if (ours_flag) out.merged[0] = mine[0];
  bool ours_any = false;
  bool theirs_any = false;
  for (const field_slot& f : layout.fields) {
    const span_of s{static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.def.width)};
    const bool ours = part(mine, s) != part(original, s);
    // Measured from `seen`, so a change the user was already told of does not count again.
    const bool theirs = part(now, s) != part(seen, s);
    ours_any = ours_any || ours;
    theirs_any = theirs_any || theirs;
    if (!ours) continue;
    // With original 5, both sides writing 7 is no conflict; 7 against 8 is.
    if (theirs && part(now, s) != part(mine, s)) out.conflict = true;
    out.merged.replace(s.at, s.width, part(mine, s));
  }
  // A change made to a record the other side deleted, or a delete of a
  // record the other side changed, would vanish from sight.
  if (flags_differ && ((ours_flag && theirs_any) || (theirs_flag && ours_any)))
    out.conflict = true;
  return out;
}

}  // namespace balnex::store
