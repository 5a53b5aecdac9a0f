// A tree built bottom-up from unsorted entries equals one built by inserts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "index_fixture.h"

namespace balnex::store {
namespace {

using namespace testing;

// Lengths run from 0 to max_len inclusive, so empty keys occur as well. Record numbers 1 to n are
// each used once, which keeps every pair of key and record distinct however often a key repeats.
// The fixed seed makes a failure repeatable.
entry_list random_entries(std::size_t n, std::size_t max_len, std::uint32_t seed) {
  std::mt19937 rng(seed);
  entry_list out;
  for (std::size_t i = 0; i < n; ++i) {
    std::string k(std::uniform_int_distribution<std::size_t>(0, max_len)(rng), ' ');
    for (char& c : k) c = static_cast<char>('a' + rng() % 4);  // many equal keys
    out.emplace_back(k, static_cast<std::uint32_t>(i + 1));
  }
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

TEST(btree_bulk, bulk_build_equals_incremental_inserts) {
  struct sizes {
    std::size_t entries, max_len;
  };
  // An empty tree and a single entry are the edge cases. The last size has fewer entries but keys
  // of up to 240 bytes, so that far fewer fit on a page.
  for (sizes s : {sizes{0, 4}, sizes{1, 4}, sizes{300, 6}, sizes{20'000, 12}, sizes{3'000, 240}}) {
    SCOPED_TRACE(s.entries);
    entry_list entries = random_entries(s.entries, s.max_len, static_cast<std::uint32_t>(s.entries));
    const std::vector<tag_def> tags = {plain_tag("k")};

    index_env bulk_env, insert_env;
    auto bulk = bulk_env.create();
    build_tags(*bulk, tags, entries);
    auto inserted = insert_env.create();
    build_tags(*inserted, tags, {});
    for (const auto& [k, r] : entries) ASSERT_TRUE(inserted->insert(0, bytes_of(k), r));

    entry_list sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(read_tag(*bulk, 0), sorted);
    EXPECT_EQ(read_tag(*inserted, 0), sorted);
    EXPECT_EQ(read_tag(*bulk, 0, true), entry_list(sorted.rbegin(), sorted.rend()));
    EXPECT_EQ(bulk->entry_count(0), entries.size());
    index_check_result check = bulk->check();
    EXPECT_TRUE(check.ok) << check.problem;
    // A bulk-built tree is dense: no more pages than the inserted one.
    EXPECT_LE(bulk->pages().size(), inserted->pages().size());

    // It takes inserts and erases like any other tree.
    for (std::size_t i = 0; i < entries.size(); i += 2)
      ASSERT_TRUE(bulk->erase(0, bytes_of(entries[i].first), entries[i].second));
    // Record numbers from 1,000,001 up cannot clash with the entries, whose highest is 20,000.
    for (std::uint32_t r = 1; r <= 200; ++r)
      ASSERT_TRUE(bulk->insert(0, bytes_of("b" + std::to_string(r)), 1'000'000 + r));
    check = bulk->check();
    EXPECT_TRUE(check.ok) << check.problem;
    // Erasing every second entry from index 0 removes half, rounded up: 300 entries leave 300 -
    // 150 + 200 = 350, and 1 leaves 1 - 1 + 200 = 200.
    EXPECT_EQ(bulk->entry_count(0), entries.size() - (entries.size() + 1) / 2 + 200);
  }
}

TEST(btree_bulk, rejects_an_entry_given_twice) {
  index_env env;
  auto f = env.create();
  // The repeated pair is not adjacent in the input.
  EXPECT_THROW(build_tags(*f, {plain_tag("k")}, {{"a", 1}, {"b", 2}, {"a", 1}}), std::invalid_argument);
  // The same key under two records is fine.
  build_tags(*f, {plain_tag("k")}, {{"a", 1}, {"a", 2}});
  EXPECT_EQ(read_tag(*f, 0), (entry_list{{"a", 1}, {"a", 2}}));
}

}  // namespace
}  // namespace balnex::store
