// The fuzz body on seeded random damage of valid tables: short by default,
// long with BALNEX_FULL_TESTS=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "store/fuzz/dbf_reader_fuzz_body.h"
#include "store/store_test_support.h"

namespace balnex::store {
namespace {

std::vector<std::string> seeds() {
  testing::dbf_image plain;
  plain.fields = {{"SORSZAM", 'C', 6}, {"FAR", 'N', 8, 2}, {"KDAT", 'D', 8}, {"OK", 'L', 1}};
  plain.records = {std::string(" ") + "     1" + "    1.50" + "20240101" + "T",
                   std::string("*") + "     2" + "********" + "        " + "?"};
  testing::dbf_image vfp;
  vfp.version = 0x30;
  vfp.fields = {{"NEV", 'C', 3}, {"DB", 'I', 4}, {"AR", 'Y', 8},
                {"IDO", 'T', 8}, {"M", 'M', 4},  {"_NullFlags", '0', 1, 0, 0x01}};
  vfp.records = {std::string(" abc") + std::string(4, '\x01') + std::string(8, '\x02') +
                 std::string("\xC1\x8B\x25\x00\x10\x00\x00\x00", 8) + std::string(5, '\0')};
  vfp.end_of_file = false;
  testing::dbf_image fox;
  fox.version = 0xF5;
  fox.fields = {{"NEV", 'C', 4, 1}, {"MEGJ", 'M', 10}, {"E", 'F', 6, 2}};  // C of width 260
  fox.records = {std::string(" ") + std::string(260, 'x') + "         8" + "  1.25"};
  return {plain.bytes(), vfp.bytes(), fox.bytes()};
}

TEST(dbf_reader_fuzz, survives_seeded_damage) {
  const char* full = std::getenv("BALNEX_FULL_TESTS");
  const int rounds = full && std::string(full) == "1" ? 300'000 : 3'000;
  const auto base = seeds();
  std::mt19937 rng(20241025);
  for (int i = 0; i < rounds; ++i) {
    std::string b = base[static_cast<std::size_t>(i) % base.size()];
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
      // Most damage goes to the header, where the structure lives.
      const std::size_t span = rng() % 4 == 0 ? b.size() : std::min<std::size_t>(b.size(), 64);
      if (b.empty()) break;
      const std::size_t at = rng() % span;
      switch (rng() % 5) {
        case 0:
          b[at] = static_cast<char>(rng());
          break;
        case 1:
          b[at] = static_cast<char>(b[at] ^ (1 << (rng() % 8)));
          break;
        case 2:
          b.resize(rng() % (b.size() + 1));
          break;
        case 3:
          b.insert(at, 1, static_cast<char>(rng()));
          break;
        default:
          b[at] = "\x00\x0D\x1A\xFF *"[rng() % 6];
          break;
      }
    }
    ASSERT_EQ(fuzz::dbf_reader_fuzz_one(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()),
              0)
        << "round " << i;
  }
}

}  // namespace
}  // namespace balnex::store
