// Random inserts, erases and seeks on two tags (ascending and descending)
// compared with an ordered set of (key, record number), with flushes,
// rollbacks and reopens in between.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>

#include "index_fixture.h"

namespace balnex::store {
namespace {

using namespace testing;
using model = std::set<std::pair<std::string, std::uint32_t>>;

std::string cut(std::string k) { return k.substr(0, max_key_bytes); }

class random_keys {
 public:
  explicit random_keys(std::uint32_t seed) : rng_(seed) {}
  // Mostly short keys from a small alphabet (many duplicates of a key under
  // other records), some long ones that fill pages fast or are cut.
  std::string key() {
    std::size_t len = pick(10) < 8 ? pick(6) : pick(300);
    std::string k;
    for (std::size_t i = 0; i < len; ++i) k.push_back(static_cast<char>(pick(10) < 7 ? 'a' + pick(3) : pick(256)));
    return k;
  }
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  std::uint32_t recno() { return static_cast<std::uint32_t>(1 + pick(400)); }

 private:
  std::mt19937 rng_;
};

// The model's answer for a seek in tag order.
std::optional<std::pair<std::string, std::uint32_t>> model_seek(const model& m, const std::string& key,
                                                                bool descending) {
  if (!descending) {
    auto it = m.lower_bound({key, 0});
    if (it == m.end()) return std::nullopt;
    return *it;
  }
  auto it = m.upper_bound({key, UINT32_MAX});
  if (it == m.begin()) return std::nullopt;
  return *std::prev(it);
}

void expect_same(index_file& f, const model& m) {
  entry_list want(m.begin(), m.end());
  entry_list want_reversed(m.rbegin(), m.rend());
  ASSERT_EQ(f.entry_count(0), m.size());
  ASSERT_EQ(f.entry_count(1), m.size());
  ASSERT_EQ(read_tag(f, 0), want);
  ASSERT_EQ(read_tag(f, 0, true), want_reversed);
  ASSERT_EQ(read_tag(f, 1), want_reversed);  // descending
  ASSERT_EQ(read_tag(f, 1, true), want);
  index_check_result check = f.check();
  ASSERT_TRUE(check.ok) << check.problem;
}

TEST(btree_model, random_operations_match_an_ordered_set_across_flush_rollback_and_reopen) {
  const std::vector<tag_def> tags = {plain_tag("up"), plain_tag("down", true)};
  index_env env;
  std::unique_ptr<index_file> f = env.create();
  build_tags(*f, tags, {});
  f->flush();
  model m, flushed;
  random_keys rnd(20240601);
  std::size_t tallest = 0, most = 0;

  for (int round = 0; round < 40; ++round) {
    // Grow in the first rounds, then shrink and grow again.
    std::size_t insert_share = round < 15 ? 8 : (round < 25 ? 2 : 6);
    for (int op = 0; op < 600; ++op) {
      if (rnd.pick(10) < insert_share || m.empty()) {
        std::string k = rnd.key();
        std::uint32_t r = rnd.recno();
        bool fresh = m.insert({cut(k), r}).second;
        ASSERT_EQ(f->insert(0, bytes_of(k), r), fresh);
        ASSERT_EQ(f->insert(1, bytes_of(k), r), fresh);
      } else if (rnd.pick(4) == 0) {  // replace: the same record under another key
        auto it = std::next(m.begin(), static_cast<long>(rnd.pick(m.size())));
        auto [old_key, r] = *it;
        std::string k = rnd.key();
        if (m.contains({cut(k), r})) continue;
        m.erase(it);
        m.insert({cut(k), r});
        ASSERT_TRUE(f->replace(0, bytes_of(old_key), bytes_of(k), r));
        ASSERT_TRUE(f->replace(1, bytes_of(old_key), bytes_of(k), r));
      } else {
        bool existing = rnd.pick(5) != 0;
        std::pair<std::string, std::uint32_t> e =
            existing ? *std::next(m.begin(), static_cast<long>(rnd.pick(m.size())))
                     : std::pair{cut(rnd.key()), rnd.recno()};
        bool there = m.erase(e) > 0;
        ASSERT_EQ(f->erase(0, bytes_of(e.first), e.second), there);
        ASSERT_EQ(f->erase(1, bytes_of(e.first), e.second), there);
      }
    }
    // Seeks in both orders, exact finds, and a cursor that keeps walking
    // while entries around it change.
    for (int s = 0; s < 200; ++s) {
      std::string k = rnd.pick(2) ? cut(rnd.key()) : std::next(m.begin(), static_cast<long>(rnd.pick(m.size())))->first;
      for (std::size_t tag : {0u, 1u}) {
        index_cursor c(*f, tag);
        auto want = model_seek(m, k, tag == 1);
        ASSERT_EQ(c.seek(bytes_of(k)), want.has_value());
        if (want) {
          ASSERT_EQ(text_of(c.key()), want->first);
          ASSERT_EQ(c.recno(), want->second);
        }
        ASSERT_EQ(c.find(bytes_of(k)), want && want->first == k);
      }
    }
    {
      // Erase the current entry (or not) and insert one elsewhere while a
      // cursor walks; next() goes on from where the current entry was.
      std::size_t tag = static_cast<std::size_t>(round % 2);
      index_cursor c(*f, tag);
      ASSERT_TRUE(c.first());
      std::pair<std::string, std::uint32_t> at{text_of(c.key()), c.recno()};
      for (int step = 0; step < 50; ++step) {
        if (rnd.pick(2)) {
          m.erase(at);
          ASSERT_TRUE(f->erase(0, bytes_of(at.first), at.second));
          ASSERT_TRUE(f->erase(1, bytes_of(at.first), at.second));
        }
        std::string k = rnd.key();
        std::uint32_t r = rnd.recno();
        if (m.insert({cut(k), r}).second) {
          ASSERT_TRUE(f->insert(0, bytes_of(k), r));
          ASSERT_TRUE(f->insert(1, bytes_of(k), r));
        }
        std::optional<std::pair<std::string, std::uint32_t>> want;
        if (tag == 0) {
          auto it = m.upper_bound(at);
          if (it != m.end()) want = *it;
        } else {
          auto it = m.lower_bound(at);
          if (it != m.begin()) want = *std::prev(it);
        }
        bool on = c.next();
        ASSERT_EQ(on, want.has_value());
        if (!on) break;
        ASSERT_EQ(text_of(c.key()), want->first);
        ASSERT_EQ(c.recno(), want->second);
        at = *want;
      }
    }
    ASSERT_NO_FATAL_FAILURE(expect_same(*f, m));
    tallest = std::max<std::size_t>(tallest, f->tree(0).root().height);
    most = std::max(most, m.size());

    switch (round % 4) {
      case 0:  // commit
        f->flush();
        flushed = m;
        break;
      case 1:  // roll back to the last flush
        f->discard();
        m = flushed;
        ASSERT_NO_FATAL_FAILURE(expect_same(*f, m));
        break;
      case 2:  // commit and open the file again
        f->flush();
        flushed = m;
        f.reset();
        f = env.reopen(tags);
        ASSERT_TRUE(f);
        ASSERT_NO_FATAL_FAILURE(expect_same(*f, m));
        break;
      default:
        break;
    }
  }
  // Interior pages split and merged too, not only leaves.
  EXPECT_GE(tallest, 3u) << most << " entries at most";
}

}  // namespace
}  // namespace balnex::store
