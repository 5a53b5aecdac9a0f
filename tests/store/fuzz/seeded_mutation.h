// Seeded random damage for the fuzz bodies' mutation tests in store_tests:
// how many rounds to run, one round's edits of a seed, and the loop that
// feeds the damaged seeds to a body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace balnex::store::fuzz {

// 3 000 rounds; 300 000 with BALNEX_FULL_TESTS=1.
int seeded_rounds();

// One to six edits of `b`: a byte set or a bit flipped, the bytes cut short,
// a byte inserted, or a byte set to one of `telling` (values that mean
// something to the format). Three edits in four go to [hot_begin, hot_end)
// (clipped to the bytes), where the structure lives.
void mutate(std::string& b, std::mt19937& rng, std::size_t hot_begin, std::size_t hot_end,
            std::string_view telling);

// seeded_rounds() rounds, each feeding one of `seeds` (in turn), mutated,
// to `body`; a round whose body does not return 0 fails the test.
using fuzz_body = int (*)(const std::uint8_t* data, std::size_t size);
void feed_damaged_seeds(const std::vector<std::string>& seeds, unsigned rng_seed,
                        std::size_t hot_begin, std::size_t hot_end, std::string_view telling,
                        fuzz_body body);

}  // namespace balnex::store::fuzz
