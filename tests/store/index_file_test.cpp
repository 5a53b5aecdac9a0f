// The index file: reopening, the table signature, tag mismatch, rebuilding,
// rollback and reuse of freed pages.
#include "store/index/index_file.h"

#include <gtest/gtest.h>

#include "index_fixture.h"

namespace balnex::store {
namespace {

using namespace testing;

// The keys grow from one part to three, and the last part of sordat is a date in the date_text
// form, so the mismatch cases can vary the number, order, direction and form of parts.
const std::vector<tag_def> forgdat_tags = {
    {"sorszam", {{"sorszam"}}, false},
    {"sorcikk", {{"sorszam"}, {"cikk"}}, false},
    {"sordat", {{"sorszam"}, {"cikk"}, {"kdat", key_form::date_text}}, false},
};

// Makes n entries over at most 97 keys, so "k1" belongs to records 1, 98, 195 and so on. They are
// sorted by key text and then by record number, the order in which read_tag gives back an
// ascending tag, so both lists compare directly. As text, "k10" comes before "k2".
entry_list numbered(std::size_t n, const std::string& prefix = "k") {
  entry_list out;
  for (std::size_t i = 1; i <= n; ++i) out.emplace_back(prefix + std::to_string(i % 97), static_cast<std::uint32_t>(i));
  std::sort(out.begin(), out.end());
  return out;
}

TEST(index_file, reopen_after_flush_keeps_tags_entries_and_signature) {
  index_env env;
  {
    auto f = env.create(signature_of('x'));
    build_tags(*f, forgdat_tags, numbered(2000));
    // Only sordat gets this entry, so its count must be 2001 while sorszam still reads back as the
    // 2000 built.
    ASSERT_TRUE(f->insert(2, bytes_of("extra"), 9999));
    f->flush();
  }
  index_open_result r = env.open(forgdat_tags);
  ASSERT_EQ(r.status, index_open_status::ok) << r.detail;
  index_file& f = *r.index;
  EXPECT_EQ(f.signature(), signature_of('x'));
  ASSERT_EQ(f.tag_count(), 3u);
  for (std::size_t t = 0; t < 3; ++t) EXPECT_TRUE(same_tag(f.tag(t), forgdat_tags[t]));
  // The tag was defined in lower case: a name is found whatever its letter case, and the result is
  // its position.
  EXPECT_EQ(f.find_tag("SORDAT"), std::optional<std::size_t>(2));
  EXPECT_EQ(f.find_tag("nincs"), std::nullopt);
  EXPECT_EQ(read_tag(f, 0), numbered(2000));
  EXPECT_EQ(f.entry_count(2), 2001u);
  // The tags' order in the expectation does not matter.
  std::vector<tag_def> reversed(forgdat_tags.rbegin(), forgdat_tags.rend());
  // The first index is let go before the file is opened again; f refers to it and must not be used
  // from here on.
  r.index.reset();
  EXPECT_EQ(env.open(reversed).status, index_open_status::ok);

  // A new signature survives a reopen too.
  auto g = env.reopen(forgdat_tags);
  // The change is kept by the flush, not by the call alone, as the discard test shows.
  g->set_signature(signature_of('y'));
  g->flush();
  g.reset();
  EXPECT_EQ(env.reopen(forgdat_tags)->signature(), signature_of('y'));
}

TEST(index_file, other_tag_definitions_are_reported_and_a_rebuild_fixes_them) {
  index_env env;
  {
    auto f = env.create();
    build_tags(*f, forgdat_tags, numbered(10));
    f->flush();
  }
  const std::vector<std::vector<tag_def>> differing = {
      {forgdat_tags[0], forgdat_tags[1]},                                      // one missing
      {forgdat_tags[0], forgdat_tags[1], forgdat_tags[2], {"taj", {{"taj"}}, false}},  // one more
      {forgdat_tags[0], forgdat_tags[1], {"sordat", {{"sorszam"}, {"cikk"}, {"kdat"}}, false}},  // other form
      {forgdat_tags[0], {"sorcikk", {{"sorszam"}, {"cikk"}}, true}, forgdat_tags[2]},  // other direction
      {forgdat_tags[0], {"sorcikk", {{"cikk"}, {"sorszam"}}, false}, forgdat_tags[2]},  // other part order
  };
  // Each open only compares, so the same file serves all five cases without being built again.
  for (const auto& expected : differing) {
    index_open_result r = env.open(expected);
    EXPECT_EQ(r.status, index_open_status::tags_differ);
    EXPECT_FALSE(r.detail.empty());
    // Unlike a corrupt file, one with other tags comes back as an open index, which the block
    // below rebuilds in place.
    ASSERT_TRUE(r.index);  // still usable, for the rebuild
  }
  // Rebuild to the expectation of the last case, dropping the rest.
  {
    index_open_result r = env.open(differing.back());
    std::vector<tag_contents> contents;
    for (const tag_def& t : differing.back()) {
      contents.push_back({t, {}});
      for (const auto& [k, n] : numbered(50)) contents.back().entries.add(bytes_of(k), n);
    }
    // With drop_others the tags become exactly those listed, whatever the file held before, so the
    // open with the same list is then ok.
    r.index->rebuild(contents, rebuild_mode::drop_others);
    EXPECT_TRUE(r.index->check().ok);
    r.index->flush();
  }
  EXPECT_EQ(env.open(differing.back()).status, index_open_status::ok);
}

TEST(index_file, rebuild_can_keep_or_drop_the_other_tags) {
  index_env env;
  auto f = env.create();
  build_tags(*f, {forgdat_tags[0], forgdat_tags[1]}, numbered(500));
  // Keep: sorcikk is rebuilt, sordat added, sorszam untouched.
  build_tags(*f, {forgdat_tags[1], forgdat_tags[2]}, numbered(30, "z"), rebuild_mode::keep_others);
  ASSERT_EQ(f->tag_count(), 3u);
  // Tags are looked up by name because a rebuild with keep_others does not promise their positions
  // here.
  EXPECT_EQ(read_tag(*f, *f->find_tag("sorszam")), numbered(500));
  EXPECT_EQ(read_tag(*f, *f->find_tag("sorcikk")), numbered(30, "z"));
  EXPECT_EQ(read_tag(*f, *f->find_tag("sordat")), numbered(30, "z"));
  index_check_result check = f->check();  // the old sorcikk pages went to the free list
  EXPECT_TRUE(check.ok) << check.problem;
  // Drop: only the listed tag is left, and the file shrinks.
  std::uint64_t before = f->pages().size();
  build_tags(*f, {forgdat_tags[2]}, numbered(30, "y"));
  ASSERT_EQ(f->tag_count(), 1u);
  EXPECT_EQ(f->tag(0).name, "sordat");
  EXPECT_LT(f->pages().size(), before);
  EXPECT_TRUE(f->check().ok);
  // The same tag listed twice is refused even though both lists are empty.
  std::vector<tag_contents> twice = {{forgdat_tags[0], {}}, {forgdat_tags[0], {}}};
  EXPECT_THROW(f->rebuild(twice, rebuild_mode::keep_others), std::invalid_argument);
}

// All kinds of unflushed change are piled up: 3000 erases, 4999 inserts, a new tag and a new
// signature. One discard must undo them together, the file size included.
TEST(index_file, discard_rolls_back_to_the_last_flush) {
  index_env env;
  auto f = env.create();
  build_tags(*f, {forgdat_tags[0]}, numbered(3000));
  f->flush();
  std::uint64_t size = f->pages().size();
  for (const auto& [k, r] : numbered(3000)) ASSERT_TRUE(f->erase(0, bytes_of(k), r));
  for (std::uint32_t r = 1; r < 5000; ++r) ASSERT_TRUE(f->insert(0, bytes_of("new" + std::to_string(r)), r));
  build_tags(*f, {forgdat_tags[1]}, numbered(10), rebuild_mode::keep_others);
  f->set_signature(signature_of('q'));
  f->discard();
  EXPECT_EQ(f->tag_count(), 1u);
  // The tag 'a' stands for is the default signature that create() was given, not the 'q' set
  // since.
  EXPECT_EQ(f->signature(), signature_of('a'));
  EXPECT_EQ(read_tag(*f, 0), numbered(3000));
  EXPECT_EQ(f->pages().size(), size);
  EXPECT_TRUE(f->check().ok);
}

TEST(index_file, erased_pages_are_reused_so_the_file_does_not_grow_for_ever) {
  index_env env;
  auto f = env.create();
  build_tags(*f, {forgdat_tags[0]}, {});
  // Adds 5000 entries with keys of 41 to 44 bytes, long enough to spread over many pages. The base
  // shifts the record numbers, so each round stores entries that differ from those just erased.
  auto fill = [&](std::uint32_t base) {
    for (std::uint32_t r = 1; r <= 5000; ++r)
      ASSERT_TRUE(f->insert(0, bytes_of(std::string(40, 'x') + std::to_string(r)), base + r));
  };
  auto empty = [&](std::uint32_t base) {
    for (std::uint32_t r = 1; r <= 5000; ++r)
      ASSERT_TRUE(f->erase(0, bytes_of(std::string(40, 'x') + std::to_string(r)), base + r));
  };
  fill(0);
  std::uint64_t full = f->pages().size();
  for (std::uint32_t round = 1; round <= 3; ++round) {
    // The base must be that of the last fill: round 1 erases records 1 to 5000, then fills 10001
    // to 15000, which round 2 erases with base 10000.
    empty((round - 1) * 10000);
    EXPECT_EQ(f->entry_count(0), 0u);
    index_check_result check = f->check();
    ASSERT_TRUE(check.ok) << check.problem;
    fill(round * 10000);
  }
  // Three more fills may cost two pages at most beyond the first, which leaves room for small
  // differences in how the pages split but not for a leak per round.
  EXPECT_LE(f->pages().size(), full + 2 * pager::page_size);
  EXPECT_TRUE(f->check().ok);
}

TEST(index_file, replace_moves_an_entry_and_reports_a_missing_old_one) {
  index_env env;
  auto f = env.create();
  build_tags(*f, {forgdat_tags[0]}, {{"a", 1}, {"b", 2}});
  EXPECT_TRUE(f->replace(0, bytes_of("a"), bytes_of("c"), 1));
  EXPECT_TRUE(f->replace(0, bytes_of("b"), bytes_of("b"), 2));  // same key: nothing to do
  // The false result only tells that the old entry was missing. The new one is stored all the
  // same, which is why ("d", 3) is in the list below.
  EXPECT_FALSE(f->replace(0, bytes_of("x"), bytes_of("d"), 3));
  EXPECT_EQ(read_tag(*f, 0), (entry_list{{"b", 2}, {"c", 1}, {"d", 3}}));
}

}  // namespace
}  // namespace balnex::store
