// The fuzz body on seeded random damage of valid tables: short by default,
// long with BALNEX_FULL_TESTS=1 (seeded_mutation.h).
#include <gtest/gtest.h>

#include "store/fuzz/dbf_reader_fuzz_body.h"
#include "store/fuzz/seeded_mutation.h"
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
  // Most damage goes to the header, where the structure lives.
  fuzz::feed_damaged_seeds(seeds(), 20241025, 0, 64, std::string_view("\x00\x0D\x1A\xFF *", 6),
                           fuzz::dbf_reader_fuzz_one);
}

}  // namespace
}  // namespace balnex::store
