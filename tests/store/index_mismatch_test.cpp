// An index that does not fit its table is found on open (or at the write
// that meets it) and rebuilt, never used.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

#include "store/index/index_file.h"
#include "store/index/index_format.h"
#include "store/index/index_path.h"
#include "store/tagged_fixture.h"

namespace balnex::store {
namespace {

using namespace testing;
using reason = index_repair::reason;

// The two names belong together: the tables open their index by the path they derive from
// table_path, while the tests damage it under index_name.
constexpr const char* table_path = "forgdat.dbf";
constexpr const char* index_name = "forgdat.cdx";

// Writes a table with its index and closes it. The values repeat with different periods (7
// serials, 3 cikk values, 20 days), so keys have duplicates: row 0 has serial 1 and so has row 7.
// Without auto_flush the rows reach the files in the one flush at the end.
void make_forgdat(memory_vfs& fs, int rows) {
  table_options o = test_options();
  o.auto_flush = false;
  tagged_table t =
      tagged_table::create(fs, table_path, forgdat_def().fields, forgdat_def().tags, o);
  for (int i = 0; i < rows; ++i)
    add_occasion(t, {i % 7 + 1, "21500031" + std::to_string(i % 3), day(2024, 5, 1 + i % 20)});
  t.flush();
}

// One way to put the index out of step with its table. The damage runs while no table is open, and
// the tags expected at the next open are the usual ones unless a case gives its own.
struct damage_case {
  const char* name;
  std::function<void(memory_vfs&)> damage;
  reason why;
  std::vector<tag_def> expected = forgdat_def().tags;
};

TEST(index_mismatch, is_detected_on_open_and_rebuilt_once) {
  std::vector<tag_def> other_key = forgdat_def().tags;
  // The number of tags stays the same and only the order of the key parts in one of them changes,
  // so a comparison of names or counts would not find the difference.
  other_key[1].parts = {{"cikk"}, {"sorszam"}};
  const damage_case cases[] = {
      {"index deleted", [](memory_vfs& fs) { fs.remove(index_name); }, reason::missing},
      {"index garbled",
       [](memory_vfs& fs) {
         auto b = fs.file_bytes(index_name);
         for (int i = 0; i < 8; ++i) b[static_cast<std::size_t>(i)] = std::byte{0x55};
         fs.put_file(index_name, b);
       },
       reason::corrupt},
      {"index of another format version",
       [](memory_vfs& fs) {
         auto b = fs.file_bytes(index_name);
         b[8] = std::byte{99};
         fs.put_file(index_name, b);
       },
       reason::outdated},
      {"field changed by another writer",
       [](memory_vfs& fs) {
         // A plain table knows nothing of the index, so the record changes while the index keeps
         // the signature of the older table. The next two writers do the same by appending and
         // deleting.
         table t = table::open(fs, table_path, test_options());
         t.replace_text(3, "cikk", "999999999");
       },
       reason::signature_mismatch},
      {"record appended by another writer",
       [](memory_vfs& fs) {
         table t = table::open(fs, table_path, test_options());
         auto r = t.new_record();
         r.set_raw("sorszam", serial(3));
         t.append(r);
       },
       reason::signature_mismatch},
      {"record deleted by another writer",
       [](memory_vfs& fs) { table::open(fs, table_path, test_options()).delete_record(2); },
       reason::signature_mismatch},
      {"other tags expected", [](memory_vfs&) {}, reason::tags_differ, other_key},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.name);
    memory_vfs fs;
    make_forgdat(fs, 40);
    c.damage(fs);
    {
      // The first open must rebuild and give the right reason. The block closes the table before
      // the second open, which shows that the rebuilt index was stored with a signature that fits.
      tagged_table t(fs, table_path, c.expected, test_options());
      ASSERT_TRUE(t.index_was_rebuilt());
      EXPECT_EQ(t.index_was_rebuilt()->why, c.why) << t.index_was_rebuilt()->detail;
      EXPECT_TAGS_MATCH(t);
      EXPECT_EQ(t.tag_count(), 3u);
    }
    tagged_table again(fs, table_path, c.expected, test_options());
    EXPECT_FALSE(again.index_was_rebuilt());
  }
}

// A table file that cannot key the tags the program expects of it is a
// damaged or foreign file: refused like any other unreadable table.
TEST(index_mismatch, a_table_without_the_fields_of_its_tags_is_refused) {
  // The table has only sorszam, while the tags opened below need cikk as well. It is created
  // without tags, as the missing field could not be keyed.
  memory_vfs fs;
  tagged_table::create(fs, table_path, std::vector<field_def>{{"sorszam", field_type::numeric, 6, 0}},
                       {}, test_options());
  try {
    tagged_table t(fs, table_path, forgdat_def().tags, test_options());
    ADD_FAILURE() << "opened";
  } catch (const store_error& e) {
    // The message has to name both the file and the field, so that a user can tell which table is
    // at fault and why.
    EXPECT_NE(std::string(e.what()).find("forgdat.dbf"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("cikk"), std::string::npos) << e.what();
  }
}

// A table opened with no tags has no index of its own, so a file with the name an index would have
// is not read, replaced or removed, not even by pack(), which rewrites the records.
TEST(index_mismatch, another_programs_index_beside_a_table_without_tags_is_left_alone) {
  memory_vfs fs;
  table::create(fs, "ejelent.dbf", std::vector<field_def>{{"sta", field_type::character, 1, 0}},
                test_options())
      .append_blank();
  const auto foreign = to_bytes("an index in another program's format");
  fs.put_file("ejelent.cdx", foreign);
  tagged_table t(fs, "ejelent.dbf", {}, test_options());
  EXPECT_FALSE(t.has_index());
  t.delete_record(1);
  t.pack();
  EXPECT_EQ(fs.file_bytes("ejelent.cdx"), foreign);
}

TEST(index_mismatch,
     an_index_out_of_step_under_a_fitting_stamp_is_rebuilt_by_the_write_that_meets_it) {
  memory_vfs fs;
  make_forgdat(fs, 30);
  {
    // Lose one entry of sorcikk but keep the stamp: only a write can tell.
    tagged_table t(fs, table_path, forgdat_def().tags, test_options());
    key_bytes key;
    const std::size_t tag = *t.find_tag("sorcikk");
    t.key_of(tag).record_key(t.record(5).bytes(), key);
    // The entry is erased through the index itself, behind the table's back, so no record changes
    // and the signature still describes the table.
    ASSERT_TRUE(t.index().erase(tag, key, 5));
    t.index().flush();
  }
  tagged_table t(fs, table_path, forgdat_def().tags, test_options());
  EXPECT_FALSE(t.index_was_rebuilt());
  EXPECT_FALSE(tags_match_table(t)) << "the checker must see the lost entry";
  // To move the entry of record 5 the write must first find the one under the old key. It is gone,
  // so the write rebuilds the tags from the records, the new value included.
  t.replace_text(5, "cikk", "219000000");
  ASSERT_TRUE(t.index_was_rebuilt());
  EXPECT_EQ(t.index_was_rebuilt()->why, reason::out_of_step);
  EXPECT_TAGS_MATCH(t);
}

// Points the leaf entries of `tag` for the records in `from` at the record
// numbers in `to`, by editing the index file's bytes (the stamp still fits).
void point_entries_elsewhere(memory_vfs& fs, std::string_view tag,
                             const std::vector<std::uint32_t>& from,
                             const std::vector<std::uint32_t>& to) {
  // Each cell is built as a leaf stores it: one byte of key length, the key, then the record
  // number in four bytes, lowest first. Record 4000 is 0x0FA0 and ends in A0 0F 00 00.
  std::vector<std::vector<std::byte>> cells;
  {
    // The keys come from the table's own key builder, and the block closes the table before the
    // index bytes are read and changed.
    tagged_table t(fs, table_path, forgdat_def().tags, test_options());
    key_bytes key;
    for (std::uint32_t r : from) {
      t.key_of(*t.find_tag(tag)).record_key(t.record(r).bytes(), key);
      std::vector<std::byte> cell{std::byte(key.span().size())};
      cell.insert(cell.end(), key.span().begin(), key.span().end());
      for (int b = 0; b < 4; ++b) cell.push_back(std::byte((r >> (8 * b)) & 0xFF));
      cells.push_back(std::move(cell));
    }
  }
  auto bytes = fs.file_bytes(index_name);
  constexpr std::size_t ps = index_format::page_size;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::size_t found = 0;
    // The first page is the header, so the search starts at the second and looks at leaf pages
    // only.
    for (std::size_t page = ps; page < bytes.size(); page += ps) {
      if (bytes[page + index_format::p_kind] != std::byte{index_format::kind_leaf}) continue;
      const auto begin = bytes.begin() + static_cast<long>(page);
      const auto at = std::search(begin, begin + ps, cells[i].begin(), cells[i].end());
      if (at == begin + ps) continue;
      // The record number is the last four bytes of the cell: with a key of 6 bytes the cell has
      // 11, and the number starts at offset 7. Key and length stay as they are, so the order of
      // the leaf is kept.
      index_format::put32(bytes, static_cast<std::size_t>(at - bytes.begin()) + cells[i].size() - 4,
                          to[i]);
      ++found;
    }
    // Just one match is allowed, or the edit might have hit other bytes than the entry meant. A
    // failure leaves before put_file, so the file then stays as it was.
    ASSERT_EQ(found, 1u) << "the leaf cell of record " << from[i];
  }
  fs.put_file(index_name, bytes);
}

// Entries for record 0 or past the last record are damage, found when a
// move meets them (an open reads no tree pages): the tags are rebuilt there
// and the move goes on in the rebuilt tags, so every record is seen once.
TEST(index_mismatch, entries_outside_the_table_are_rebuilt_where_a_move_meets_them) {
  constexpr std::uint32_t records = 20'001;
  memory_vfs sound;
  // Creates the empty table and index; the block below fills them with rows of its own.
  make_forgdat(sound, 0);
  {
    // One occasion per serial: every key of every tag is unique.
    table_options o = test_options();
    o.auto_flush = false;
    tagged_table t(sound, table_path, forgdat_def().tags, o);
    for (std::uint32_t r = 1; r <= records; ++r)
      add_occasion(t, {int(r), "215000310", day(2024, 5, 1 + int(r % 28))});
    t.flush();
  }
  // The first and the last record are among those hidden, so a walk from either end meets damage
  // at its very first entry, and the others lie in between.
  const std::vector<std::uint32_t> hidden = {1, 4'000, 10'000, 15'000, records};
  std::vector<std::uint32_t> all(records);
  std::iota(all.begin(), all.end(), 1u);
  struct move_case {
    const char* what;
    std::vector<std::uint32_t> planted;
    std::function<std::vector<std::uint32_t>(cursor&)> moves;
    std::vector<std::uint32_t> expected;
    open_mode mode = open_mode::read_write;
  };
  // The numbers run from just past the last record, 20'002, to the largest that four bytes can
  // hold, so both the edge and the extreme are tried.
  const std::vector<std::uint32_t> past_end = {records + 1, records + 2, records + 3,
                                               records + 1'000, 0xFFFF'FFFF};
  const move_case cases[] = {
      {"a walk from the top", past_end, [](cursor& c) { return walk(c); }, all},
      {"a walk from the bottom", past_end,
       [](cursor& c) {
         std::vector<std::uint32_t> out;
         // Records are put in at the front, so a walk from the bottom gives the same rising list
         // as one from the top.
         for (bool on = c.go_bottom(); on; on = c.skip(-1)) out.insert(out.begin(), c.recno());
         return out;
       },
       all},
      {"record number 0", {0, 0, 0, 0, 0}, [](cursor& c) { return walk(c); }, all},
      {"seeks of the hidden records", past_end,
       [&](cursor& c) {
         std::vector<std::uint32_t> out;
         // The first seek meets a planted entry and causes the rebuild; the later ones must then
         // find their records in the rebuilt tags.
         for (std::uint32_t r : hidden)
           if (c.seek(serial(int(r)))) out.push_back(c.recno());
         return out;
       },
       hidden},
      {"a walk of a read-only table", past_end, [](cursor& c) { return walk(c); }, all,
       open_mode::read_only},
  };
  for (const move_case& m : cases) {
    SCOPED_TRACE(m.what);
    memory_vfs fs;
    // Each case works on a copy of the sound files, as building 20'001 records anew every time
    // would be slow.
    for (const auto& p : sound.list()) fs.put_file(p, sound.file_bytes(p));
    point_entries_elsewhere(fs, "sorszam", hidden, m.planted);
    const auto damaged = fs.file_bytes(index_name);
    table_options o = test_options();
    o.mode = m.mode;
    tagged_table t(fs, table_path, forgdat_def().tags, o);
    EXPECT_FALSE(t.index_was_rebuilt()) << "the header fits";
    cursor c(t);
    c.set_order("sorszam");
    // This cursor stands on record 7 in a tag that was not damaged. The rebuild replaces that tag
    // too, so the checks below make sure it keeps its record and can still step on.
    cursor other(t);  // on another tag: it follows the rebuild
    other.set_order("sordat");
    ASSERT_TRUE(other.go_to(7));
    EXPECT_EQ(m.moves(c), m.expected);
    ASSERT_TRUE(t.index_was_rebuilt());
    EXPECT_EQ(t.index_was_rebuilt()->why, reason::corrupt);
    EXPECT_NE(t.index_was_rebuilt()->detail.find("outside the table"), std::string::npos)
        << t.index_was_rebuilt()->detail;
    EXPECT_TAGS_MATCH(t);
    EXPECT_EQ(other.recno(), 7u);
    EXPECT_TRUE(other.skip());
    if (m.mode == open_mode::read_only) {
      // The table reports a rebuild and its tags match, yet a read-only open must not change the
      // file.
      EXPECT_EQ(fs.file_bytes(index_name), damaged) << "rebuilt in memory only";
      continue;
    }
    // The rebuilt index went to the file: the next open trusts it.
    tagged_table again(fs, table_path, forgdat_def().tags, test_options());
    EXPECT_FALSE(again.index_was_rebuilt());
    EXPECT_TAGS_MATCH(again);
  }
}

// Another process appended after this one read the table's header: its
// entries name records this one does not see yet. That is no damage.
TEST(index_mismatch, entries_of_records_another_process_appended_are_not_damage) {
  memory_vfs fs;
  make_forgdat(fs, 10);
  // The order matters: the reader takes the record count of 10 before the writer adds the eleventh
  // record and its entry.
  tagged_table reader(fs, table_path, forgdat_def().tags, test_options());
  {
    tagged_table writer(fs, table_path, forgdat_def().tags, test_options());
    add_occasion(writer, {1, "215000310", day(2024, 5, 1)});
  }
  cursor c(reader);
  c.set_order("sorszam");
  // The walk passes over the entry of record 11 and gives the ten records the reader knows. Taking
  // it for damage would rebuild the tags from a table seen only in part.
  EXPECT_EQ(walk(c).size(), 10u);
  EXPECT_FALSE(reader.index_was_rebuilt());
}

TEST(index_mismatch, a_read_only_table_gets_its_index_rebuilt_in_memory_only) {
  memory_vfs fs;
  make_forgdat(fs, 30);
  // Changed through a plain table, so the index no longer fits when the read-only open comes.
  table::open(fs, table_path, test_options()).replace_text(4, "cikk", "100000000");
  const auto index_before = fs.file_bytes(index_name);
  const auto table_before = fs.file_bytes(table_path);
  table_options o = test_options();
  o.mode = open_mode::read_only;
  tagged_table t(fs, table_path, forgdat_def().tags, o);
  ASSERT_TRUE(t.index_was_rebuilt());
  EXPECT_TAGS_MATCH(t);
  cursor c(t);
  c.set_order("sorcikk");
  // Record 4 comes from row 3, with serial 3 % 7 + 1 = 4. The seek uses the cikk just written, so
  // it succeeds only in tags rebuilt from the present records.
  EXPECT_TRUE(c.seek(serial(4) + "100000000"));
  EXPECT_EQ(c.recno(), 4u);
  // Even a flush asked for outright must leave both files byte for byte as they were.
  t.flush();
  EXPECT_EQ(fs.file_bytes(index_name), index_before);
  EXPECT_EQ(fs.file_bytes(table_path), table_before);
}

// A file system that counts the bytes read through it.
class counting_vfs final : public vfs {
 public:
  // The base is held by reference and must outlive this object.
  explicit counting_vfs(vfs& base) : base_(base) {}
  std::unique_ptr<vfs_file> open(const std::filesystem::path& p, open_mode m) override {
    // Each file adds to the counter of this object, so it must outlive every file opened through
    // it. Here the table is declared after it and is therefore closed first.
    return std::make_unique<file>(base_.open(p, m), read_);
  }
  std::unique_ptr<vfs_file> create(const std::filesystem::path& p) override {
    return std::make_unique<file>(base_.create(p), read_);
  }
  bool exists(const std::filesystem::path& p) override { return base_.exists(p); }
  void remove(const std::filesystem::path& p) override { base_.remove(p); }
  void rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
    base_.rename(a, b);
  }
  void sync_dir(const std::filesystem::path& p) override { base_.sync_dir(p); }
  std::int64_t mtime_ns(const std::filesystem::path& p) override { return base_.mtime_ns(p); }
  std::uint64_t bytes_read() const { return read_; }

 private:
  class file final : public forwarding_file {
   public:
    file(std::unique_ptr<vfs_file> f, std::uint64_t& read)
        : forwarding_file(std::move(f)), read_(read) {}
    std::size_t read_at(std::uint64_t o, std::span<std::byte> b) override {
      // What counts is the number of bytes the read returned, which at the end of a file may be
      // less than was asked for.
      const std::size_t n = inner().read_at(o, b);
      read_ += n;
      return n;
    }

   private:
    std::uint64_t& read_;
  };
  vfs& base_;
  std::uint64_t read_ = 0;
};

TEST(index_mismatch, opening_a_table_with_a_fitting_index_reads_only_headers) {
  memory_vfs fs;
  make_forgdat(fs, 20000);  // about 2.5 MB of records, a 1.5 MB index
  // The wrapper comes in after the files are made, so only the reads of the open below are
  // counted.
  counting_vfs counted(fs);
  tagged_table t(counted, table_path, forgdat_def().tags, test_options());
  EXPECT_FALSE(t.index_was_rebuilt());
  // The table's first pages (read ahead in one call), the index's header
  // and one root page per tag.
  EXPECT_LT(counted.bytes_read(), 100u * 1024);
}

// The candidates come in order of preference: first the extension in the letter case of the
// table's own, letter by letter (Dbf gives Cdx), then lower and upper case where these differ from
// it.
TEST(index_mismatch, the_index_lies_beside_its_table_in_the_letter_case_of_its_extension) {
  struct path_case {
    const char* table;
    std::vector<std::filesystem::path> candidates;
  };
  const path_case cases[] = {
      {"D204749/FORG.DBF", {"D204749/FORG.CDX", "D204749/FORG.cdx"}},
      {"D204749/forg.dbf", {"D204749/forg.cdx", "D204749/forg.CDX"}},
      {"forg.Dbf", {"forg.Cdx", "forg.cdx", "forg.CDX"}},
  };
  for (const path_case& c : cases)
    EXPECT_EQ(index_path_candidates(c.table), c.candidates) << c.table;

  memory_vfs fs;
  const table_def& forg = table_definition("forg");
  { tagged_table t = tagged_table::create(fs, "FORG.DBF", forg.fields, forg.tags, test_options()); }
  EXPECT_TRUE(fs.exists("FORG.CDX"));
  // The index now has the second name on the list. The open must take it as it is, without a
  // rebuild, and report the name it found.
  fs.rename("FORG.CDX", "FORG.cdx");
  tagged_table t(fs, "FORG.DBF", forg.tags, test_options());
  EXPECT_FALSE(t.index_was_rebuilt());
  EXPECT_EQ(t.index_path(), "FORG.cdx");
}

}  // namespace
}  // namespace balnex::store
