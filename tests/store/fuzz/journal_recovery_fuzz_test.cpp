// The journal-recovery fuzz body on seeded random damage of a journal that
// holds three commits: short by default, long with BALNEX_FULL_TESTS=1
// (seeded_mutation.h).
#include <gtest/gtest.h>

#include "store/container/journal_format.h"
#include "store/fuzz/journal_recovery_fuzz_body.h"
#include "store/fuzz/seeded_mutation.h"

namespace balnex::store {
namespace {

TEST(journal_recovery_fuzz, survives_seeded_damage) {
  const auto& seed = fuzz::journal_recovery_seed();
  // Most damage goes to the frames (the body reads them resealed too).
  fuzz::feed_damaged_seeds({std::string(reinterpret_cast<const char*>(seed.data()), seed.size())},
                           20241027, journal_format::header_size, SIZE_MAX,
                           std::string_view("\x00\x01\x10\x20\xFF\x7F", 6),
                           fuzz::journal_recovery_fuzz_one);
}

}  // namespace
}  // namespace balnex::store
