// The index-reader fuzz body on seeded random damage of a sound index file:
// short by default, long with BALNEX_FULL_TESTS=1 (seeded_mutation.h).
#include <gtest/gtest.h>

#include "store/fuzz/index_reader_fuzz_body.h"
#include "store/fuzz/seeded_mutation.h"
#include "store/index/index_format.h"

namespace balnex::store {
namespace {

TEST(index_reader_fuzz, survives_seeded_damage) {
  const auto& seed = fuzz::index_reader_seed();
  // Most damage goes to the tree pages: the header is sealed by a checksum
  // (the body also reads it resealed).
  fuzz::feed_damaged_seeds({std::string(reinterpret_cast<const char*>(seed.data()), seed.size())},
                           20241026, index_format::page_size, SIZE_MAX,
                           std::string_view("\x00\x01\x02\x03\xFF\x7F", 6),
                           fuzz::index_reader_fuzz_one);
}

}  // namespace
}  // namespace balnex::store
