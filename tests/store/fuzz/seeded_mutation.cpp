/*
 * Runs a fuzz body over copies of the seeds, each copy damaged by a few random edits. One
 * generator carries on through all rounds, so what a round feeds depends on rng_seed and on the
 * rounds before it. A seed itself stays unchanged, as each round edits its own copy.
 */
#include "store/fuzz/seeded_mutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace balnex::store::fuzz {

int seeded_rounds() {
  const char* full = std::getenv("BALNEX_FULL_TESTS");
  return full && std::string(full) == "1" ? 300'000 : 3'000;
}

void mutate(std::string& b, std::mt19937& rng, std::size_t hot_begin, std::size_t hot_end,
            std::string_view telling) {
  const int edits = 1 + static_cast<int>(rng() % 6);
  for (int e = 0; e < edits; ++e) {
    const bool anywhere = rng() % 4 == 0;
    if (b.empty()) break;
    std::size_t lo = 0;
    std::size_t hi = b.size();
    if (!anywhere) {
      lo = std::min(hot_begin, b.size());
      hi = std::min(hot_end, b.size());
      // A range wholly past the end would leave hi - lo at 0 and the modulo undefined: with 10
      // bytes and hot_begin 32 both clip to 10, so the edit goes anywhere in 0 to 9.
      if (hi <= lo) lo = 0, hi = b.size();
    }
    const std::size_t at = lo + rng() % (hi - lo);
    switch (rng() % 5) {
      case 0:
        b[at] = static_cast<char>(rng());
        break;
      case 1:
        b[at] = static_cast<char>(b[at] ^ (1 << (rng() % 8)));
        break;
      case 2:
        // The new length is 0 to the present size; a cut to 0 ends the edits at the next pass.
        b.resize(rng() % (b.size() + 1));
        break;
      case 3:
        b.insert(at, 1, static_cast<char>(rng()));
        break;
      default:
        b[at] = telling[rng() % telling.size()];
        break;
    }
  }
}

void feed_damaged_seeds(const std::vector<std::string>& seeds, unsigned rng_seed,
                        std::size_t hot_begin, std::size_t hot_end, std::string_view telling,
                        fuzz_body body) {
  std::mt19937 rng(rng_seed);
  for (int i = 0, rounds = seeded_rounds(); i < rounds; ++i) {
    std::string b = seeds[static_cast<std::size_t>(i) % seeds.size()];
    mutate(b, rng, hot_begin, hot_end, telling);
    ASSERT_EQ(body(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()), 0) << "round " << i;
  }
}

}  // namespace balnex::store::fuzz
