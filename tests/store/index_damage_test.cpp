// Damaged, cut or foreign index files are reported on open, and damage
// deeper in the trees is found by check() or stops an operation with
// store_error: never a crash, never an endless walk.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "index_fixture.h"
#include "store/index/index_header.h"
#include "store/index/key_collator.h"

namespace balnex::store {
namespace {

using namespace testing;
using bytes = std::vector<std::byte>;

// Both tags get the same entries, so each damage test meets an ascending and a descending tree.
const std::vector<tag_def> tags = {plain_tag("up"), plain_tag("down", true)};

// Gives the bytes of a flushed index in which 3000 records share 500 keys, six records to a key:
// "key 7" belongs to records 7, 507, 1007, 1507, 2007 and 2507. Equal keys thus differ only by
// record number.
bytes sound_file() {
  index_env env;
  auto f = env.create();
  entry_list entries;
  for (std::uint32_t r = 1; r <= 3000; ++r) entries.emplace_back("key " + std::to_string(r % 500), r);
  build_tags(*f, tags, entries);
  f->flush();
  f.reset();
  return env.fs.file_bytes("t.cdx");
}

// Opens the bytes as the index file of the given environment, which must outlive the result
// because the file lies in its file system.
index_open_result open_bytes(index_env& env, bytes b) {
  env.fs.put_file("t.cdx", std::move(b));
  return env.open(tags);
}

// Re-encodes the header after a change, so the checksum fits.
void rewrite_header(bytes& b, const std::function<void(index_header&)>& change) {
  // Only a header that decodes cleanly can be changed this way, so a case must call this on sound
  // bytes, before any other damage.
  header_result h = decode_header(std::span(b).first(index_format::page_size), b.size(),
                                  key_collator::for_this_thread().version());
  ASSERT_EQ(h.status, header_status::ok);
  change(h.header);
  encode_header(h.header, std::span(b).first(index_format::page_size));
}

// Some cases poke raw bytes; those that go through rewrite_header get a fitting checksum, so that
// open has to notice the bad value itself. The version and collation cases expect outdated, the
// others corrupt.
TEST(index_damage, header_damage_is_reported_on_open) {
  using st = index_open_status;
  struct damage {
    const char* what;
    std::function<void(bytes&)> apply;
    st expected;
  };
  const std::vector<damage> cases = {
      {"empty file", [](bytes& b) { b.clear(); }, st::corrupt},
      {"cut inside the header", [](bytes& b) { b.resize(100); }, st::corrupt},
      {"cut by one page", [](bytes& b) { b.resize(b.size() - index_format::page_size); }, st::corrupt},
      {"cut inside the last page", [](bytes& b) { b.resize(b.size() - 10); }, st::corrupt},
      {"bytes appended", [](bytes& b) { b.resize(b.size() + 1); }, st::corrupt},
      {"other magic", [](bytes& b) { b[1] = std::byte{'Y'}; }, st::corrupt},
      {"a table file, not an index", [](bytes& b) { std::fill(b.begin(), b.begin() + 32, std::byte{0x03}); }, st::corrupt},
      {"format version", [](bytes& b) { b[index_format::h_version] = std::byte{9}; }, st::outdated},
      {"page size", [](bytes& b) { b[index_format::h_page_size + 1] = std::byte{0x20}; }, st::corrupt},
      {"checksum", [](bytes& b) { b[index_format::h_checksum] ^= std::byte{1}; }, st::corrupt},
      {"page count", [](bytes& b) { b[index_format::h_page_count] ^= std::byte{1}; }, st::corrupt},
      {"directory byte", [](bytes& b) { b[index_format::h_directory + 1] ^= std::byte{0x40}; }, st::corrupt},
      {"collation version",
       [](bytes& b) { rewrite_header(b, [](index_header& h) { h.collation[0] ^= 1; }); }, st::outdated},
      {"root outside the file",
       [](bytes& b) { rewrite_header(b, [](index_header& h) { h.tags[0].tree.root = 1'000'000; }); },
       st::corrupt},
      {"free list outside the file",
       [](bytes& b) { rewrite_header(b, [](index_header& h) { h.space.free_head = 1'000'000; }); },
       st::corrupt},
      {"tree height zero",
       [](bytes& b) { rewrite_header(b, [](index_header& h) { h.tags[1].tree.height = 0; }); }, st::corrupt},
      {"header used length past the page",
       [](bytes& b) { b[index_format::h_used + 1] = std::byte{0x7F}; }, st::corrupt},
  };
  const bytes sound = sound_file();
  for (const damage& d : cases) {
    SCOPED_TRACE(d.what);
    // Every case starts from its own copy, so the damage of one does not reach the next.
    bytes b = sound;
    d.apply(b);
    index_env env;
    index_open_result r = open_bytes(env, b);
    EXPECT_EQ(r.status, d.expected) << r.detail;
    EXPECT_FALSE(r.detail.empty());
    EXPECT_FALSE(r.index);
    // The handle comes back, so the caller can make the file anew in place.
    ASSERT_TRUE(r.file);
    // The new index is written through the handle that the failed open gave back, over the damaged
    // bytes, and the open below proves that nothing of them is left in the way.
    auto fresh = index_file::create(std::move(r.file), signature_of('n'));
    build_tags(*fresh, tags, {{"a", 1}});
    fresh->flush();
    fresh.reset();
    EXPECT_EQ(env.open(tags).status, st::ok);
  }
}

// Uses a damaged index the way a table would; every failure must be a
// store_error. Returns whether anything failed.
bool use_damaged(index_file& f) {
  bool failed = false;
  auto attempt = [&](const std::function<void()>& fn) {
    try {
      // Only store_error is caught. Any other exception, the logic_error of an endless walk among
      // them, leaves the function and fails the test.
      fn();
    } catch (const store_error&) {
      failed = true;
    }
  };
  for (std::size_t t = 0; t < f.tag_count(); ++t) {
    for (bool backwards : {false, true})
      attempt([&] {
        index_cursor c(f, t);
        // A sound tag has 3000 entries, so 100'000 steps are reached only when the links between
        // pages run in a circle.
        std::size_t steps = 0;
        for (bool on = backwards ? c.last() : c.first(); on; on = backwards ? c.prev() : c.next())
          if (++steps > 100'000) throw std::logic_error("endless walk");
      });
    attempt([&] {
      index_cursor c(f, t);
      (void)c.seek(bytes_of("key 250"));
      (void)c.find(bytes_of("key 7"));
    });
    // The changes come after the walks and seeks, so those see the damage as it was planted. In
    // the sound file record 12 does hold "key 12", which gives the erase an entry to find.
    attempt([&] { (void)f.insert(t, bytes_of("key 123"), 77'777); });
    attempt([&] { (void)f.erase(t, bytes_of("key 12"), 12); });
  }
  return failed;
}

TEST(index_damage, a_zeroed_or_foreign_tree_page_is_found_by_check_and_stops_operations) {
  const bytes sound = sound_file();
  const std::size_t pages = sound.size() / index_format::page_size;
  std::size_t found_on_open = 0;
  // Page 0 is the header, which has its own test, so the damage starts at page 1.
  for (std::size_t page = 1; page < pages; ++page) {
    SCOPED_TRACE(page);
    for (std::byte fill : {std::byte{0x00}, std::byte{0xFF}}) {
      bytes b = sound;
      std::fill(b.begin() + static_cast<long>(page * index_format::page_size),
                b.begin() + static_cast<long>((page + 1) * index_format::page_size), fill);
      index_env env;
      index_open_result r = open_bytes(env, b);
      // Root pages are read by the open itself, so such a round ends here and is only counted.
      if (r.status == index_open_status::corrupt) {  // a root page: found on open
        ++found_on_open;
        continue;
      }
      ASSERT_EQ(r.status, index_open_status::ok);  // open reads the header and roots only
      EXPECT_FALSE(r.index->check().ok);
      // The walks in both directions pass through the whole of each tree, so at least one attempt
      // has to run into the bad page.
      EXPECT_TRUE(use_damaged(*r.index));
    }
  }
  EXPECT_EQ(found_on_open, 2u * 2u);  // the two roots, each zeroed and filled with 0xFF
}

TEST(index_damage, random_garbling_never_crashes) {
  const bytes sound = sound_file();
  const std::size_t size = sound.size();
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    bytes b = sound;
    // A few bytes anywhere past the header, or one whole page of noise.
    if (round % 5 == 0) {
      // With n pages in the file this picks one of 1 to n - 1, never the header.
      std::size_t page = 1 + rng() % (size / index_format::page_size - 1);
      for (std::size_t i = 0; i < index_format::page_size; ++i)
        b[page * index_format::page_size + i] = std::byte(rng() & 0xFF);
    } else {
      // One to eight bytes are changed, by the round number: round 7 changes 8, round 8 changes 1.
      // Two of them may fall on the same place.
      for (int k = 0; k < 1 + round % 8; ++k)
        b[index_format::page_size + rng() % (size - index_format::page_size)] = std::byte(rng() & 0xFF);
    }
    index_env env;
    index_open_result r = open_bytes(env, b);
    // Noise in a root page may already stop the open, which is a proper answer too; outdated is
    // not, as the header was left alone.
    if (r.status == index_open_status::corrupt) continue;
    ASSERT_EQ(r.status, index_open_status::ok);
    index_check_result check = r.index->check();
    bool failed = use_damaged(*r.index);
    // Damage that check() does not see is harmless to the operations.
    if (check.ok) {
      // This holds one way only: when check() reports a problem, the operations may still get
      // through, because they need not touch the damaged spot.
      EXPECT_FALSE(failed) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace balnex::store
