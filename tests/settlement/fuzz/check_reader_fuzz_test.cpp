// The readers' fuzz body on seeded random damage of the run's own files:
// short by default, long with BALNEX_FULL_TESTS=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "settlement/sample_prescriptions.h"
#include "settlement/fuzz/check_reader_fuzz_body.h"

namespace balnex::settlement::check {
namespace {

// Takes the base files in turn, makes one to six random edits and runs the fuzz body on the
// result. The first round that fails stops the test and gives its number.
TEST(CheckReaderFuzz, SurvivesSeededDamage) {
  const char* full = std::getenv("BALNEX_FULL_TESTS");
  // getenv returns null when the variable is not set, so the pointer is tested before a string is
  // made from it.
  const int rounds = full && std::string(full) == "1" ? 1'000'000 : 20'000;
  const std::vector<std::string> base = {testing::fixture("fej.txt"), testing::fixture("frg382.txt"),
                                         testing::fixture("frg400.txt"),
                                         testing::fixture("frg_empty_run.txt")};
  // The seed is fixed, so a rerun of the same build damages the files in the same way. Adding or
  // removing a draw changes the rounds after it.
  std::mt19937 rng(20241025);
  for (int i = 0; i < rounds; ++i) {
    std::string b = base[static_cast<std::size_t>(i) % base.size()];
    const int edits = 1 + static_cast<int>(rng() % 6);
    // A cut may leave nothing, and the position below needs at least one byte, so the edits end
    // there. About two in three positions fall in the last 8 bytes, for 54 bytes those from 46 to
    // 53.
    for (int e = 0; e < edits && !b.empty(); ++e) {
      // Most damage goes near the record and line ends, where the reading decides.
      const std::size_t at = rng() % 3 == 0 ? rng() % b.size()
                                            : (b.size() - 1 - rng() % std::min<std::size_t>(b.size(), 8));
      switch (rng() % 6) {
        case 0:
          b[at] = static_cast<char>(rng());
          break;
        case 1:
          b[at] = static_cast<char>(b[at] ^ (1 << (rng() % 8)));
          break;
        case 2:
          // The new length runs from 0 to the present one, so the text can vanish or stay whole.
          b.resize(rng() % (b.size() + 1));
          break;
        case 3:
          b.insert(at, 1 + rng() % 3, static_cast<char>(rng()));
          break;
        case 4:
          b.erase(at, 1 + rng() % 3);
          break;
        default:
          // The literal has exactly eight characters, so the index does not reach its closing
          // zero.
          b[at] = "\x1a\r\n9-. \xE1"[rng() % 8];
          break;
      }
    }
    ASSERT_EQ(fuzz::check_reader_fuzz_one(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()),
              0)
        << "round " << i;
  }
}

}  // namespace
}  // namespace balnex::settlement::check
