/*
 * Takes arbitrary bytes as a table in memory, reads everything in it, makes a few edits and packs,
 * then opens the outcome once more. Both halves share one memory_vfs, so the second open sees the
 * file the first one left. Up to the end of the pack a store_error is an accepted refusal; after
 * it the same exception aborts, because the bytes are then the engine's own work.
 */
#include "store/fuzz/dbf_reader_fuzz_body.h"

#include <cstdio>
#include <cstdlib>

#include "store/file/memory_vfs.h"
#include "store/table/table.h"

namespace balnex::store::fuzz {

namespace {

// Touches every accessor the field's type allows; the values are folded
// into a sum so that nothing is optimised away.
std::size_t read_all(table& t) {
  std::size_t sum = 0;
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r) {
    record_view v = t.record(r);
    sum += v.deleted();
    for (std::size_t f = 0; f < t.fields().size(); ++f) {
      sum += v.raw(f).size() + v.text(f).size() + v.text_trimmed(f).size();
      // Only accessors that suit the type are called, so a store_error from here speaks of the
      // data and not of a wrong call.
      switch (static_cast<char>(t.fields()[f].def.type)) {
        case 'N':
        case 'F':
        case 'I':
        case 'Y':
          sum += v.number(f).has_value();
          break;
        case 'D':
          sum += v.date(f).has_value();
          break;
        case 'L':
          sum += v.logical(f) + v.logical_state(f).has_value();
          break;
        case 'T':
          sum += v.datetime(f).has_value();
          break;
        default:
          break;
      }
      if (t.fields()[f].def.type == field_type::integer)
        sum += static_cast<std::size_t>(v.integer(f));
    }
  }
  return sum + t.record_count();
}

}  // namespace

int dbf_reader_fuzz_one(const std::uint8_t* data, std::size_t size) {
  memory_vfs fs;
  const auto* p = reinterpret_cast<const std::byte*>(data);
  fs.put_file("f.dbf", std::vector<std::byte>(p, p + size));
  try {
    table t = table::open(fs, "f.dbf");
    volatile std::size_t sink = read_all(t);
    (void)sink;
    // An empty table has no record 1. With a single record both calls hit the same one and it
    // survives; with more, record 1 stays deleted and gives pack something to drop.
    if (t.record_count_with_deleted() > 0) {
      t.delete_record(1);
      t.recall(t.record_count_with_deleted());
    }
    t.append_blank();
    t.pack();
  } catch (const store_error&) {
    return 0;  // refused cleanly
  }
  // What the engine wrote must open again.
  try {
    table again = table::open(fs, "f.dbf");
    volatile std::size_t sink = read_all(again);
    (void)sink;
  } catch (const store_error& e) {
    std::fprintf(stderr, "a table written by the engine does not open: %s\n", e.what());
    std::abort();
  }
  return 0;
}

}  // namespace balnex::store::fuzz
