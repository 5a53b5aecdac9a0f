/*
 * Feeds damaged index bytes to the engine in two ways: straight to index_file, and beside the
 * sound table they belonged to. Both the table and the seed index come from one fixture, built
 * once per process with a fixed date so that a failing input can be replayed. Calls that may meet
 * damage run inside attempt, which swallows store_error and lets the next step go on. Step limits
 * turn endless walks into aborts.
 */
#include "store/fuzz/index_reader_fuzz_body.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "store/file/crc32.h"
#include "store/cursor/cursor.h"
#include "store/file/memory_vfs.h"
#include "store/index/index_cursor.h"
#include "store/index/index_file.h"
#include "store/index/index_format.h"
#include "store/index/tag_consistency.h"
#include "store/index/tagged_table.h"
#include "store/table/schema.h"

namespace balnex::store::fuzz {

namespace {

namespace fmt = index_format;

constexpr std::uint32_t records = 300;
constexpr const char* table_name = "forgdat.dbf";
constexpr const char* index_name = "forgdat.cdx";

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "index reader fuzz: %s\n", what.c_str());
  std::abort();
}

// forgdat's tags and a descending number tag, so that every kind of key
// and both directions are read.
const std::vector<tag_def>& fixture_tags() {
  // The same list creates the fixture and opens the damaged index, so any mismatch found comes
  // from the bytes and not from differing definitions.
  static const std::vector<tag_def> tags = [] {
    std::vector<tag_def> t = table_definition("forgdat").tags;
    t.push_back({"terit", {{"terit"}}, true});
    return t;
  }();
  return tags;
}

struct fixture {
  std::vector<std::byte> table;
  std::vector<std::byte> index;
};

const fixture& the_fixture() {
  static const fixture f = [] {
    memory_vfs fs;
    table_options o;
    o.auto_flush = false;
    o.today = [] { return *Date::from_ymd(2024, 10, 25); };
    tagged_table t = tagged_table::create(fs, table_name, table_definition("forgdat").fields,
                                          fixture_tags(), o);
    const char* codes[] = {"216130310", "216130320", "216130330"};
    for (std::uint32_t r = 1; r <= records; ++r) {
      record_buffer b = t.new_record();
      char serial[8];
      // Four neighbouring records share a serial, which gives the tags duplicate keys: records 4
      // to 7 all get "     2", and record 300 gets 76, the highest.
      std::snprintf(serial, sizeof serial, "%6u", 1 + r / 4);
      b.set_raw("sorszam", serial);
      b.set_text("cikk", codes[r % 3]);
      // Every fifth record keeps a blank date. The day never goes above 28, so it is valid in
      // every month and from_ymd can be dereferenced.
      if (r % 5 != 0) b.set_date("kdat", *Date::from_ymd(2024, 1 + int(r % 12), 1 + int(r % 28)));
      b.set_number("terit", Decimal(int(r % 17) * 100));
      t.append(b);
    }
    t.delete_record(7);
    // The file bytes are copied while the table is still open, so everything pending must be
    // written out first.
    t.flush();
    return fixture{fs.file_bytes(table_name), fs.file_bytes(index_name)};
  }();
  return f;
}

// The header's checksum made to fit its bytes, when the header says how
// many bytes it uses; false when there is nothing to fix.
bool reseal(std::vector<std::byte>& b) {
  if (b.size() < fmt::h_directory) return false;
  const std::size_t used = fmt::get16(b, fmt::h_used);
  // The used length comes from the damaged header itself. It must take in the four checksum bytes
  // and stay within both the input and one page, or the writes and the span below would run out of
  // bounds.
  if (used < fmt::h_checksum + 4 || used > b.size() || used > fmt::page_size) return false;
  const std::uint32_t before = fmt::get32(b, fmt::h_checksum);
  // The checksum field lies inside the bytes it covers, so it is zeroed before the sum is taken.
  fmt::put32(b, fmt::h_checksum, 0);
  fmt::put32(b, fmt::h_checksum, crc32(std::span(b).first(used)));
  return fmt::get32(b, fmt::h_checksum) != before;
}

// Runs `fn`; a store_error is a clean refusal.
void attempt(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const store_error&) {
  }
}

std::vector<std::byte> key_of(std::string_view text) {
  const auto* p = reinterpret_cast<const std::byte*>(text.data());
  return {p, p + text.size()};
}

void use_index(const std::vector<std::byte>& bytes) {
  memory_vfs fs;
  fs.put_file(index_name, bytes);
  index_open_result r = index_file::open(fs.open(index_name, open_mode::read_write), fixture_tags());
  if (!r.index) return;
  index_file& f = *r.index;
  attempt([&] { (void)f.check(); });
  // Allows at least four steps per byte of the file, with the page count rounded up; a longer walk
  // counts as a loop.
  const std::uint64_t limit = 4 * (bytes.size() / fmt::page_size + 1) * fmt::page_size;
  for (std::size_t t = 0; t < f.tag_count(); ++t) {
    // Each direction has its own attempt, so a refusal going forwards does not skip the walk
    // backwards.
    for (bool backwards : {false, true})
      attempt([&] {
        index_cursor c(f, t);
        std::uint64_t steps = 0;
        for (bool on = backwards ? c.last() : c.first(); on; on = backwards ? c.prev() : c.next())
          if (++steps > limit) fault("an endless walk of tag " + std::to_string(t));
      });
    // The same keys go to every tag whatever its key length, so keys that are too short or too
    // long are tried as well. Serial 41 belongs to records 160 to 163, hence the 160.
    attempt([&] {
      index_cursor c(f, t);
      (void)c.seek(key_of("    20"));
      (void)c.find(key_of("    40216130320"));
      (void)c.go_to(key_of("    41"), 160);
    });
    // Writes come after the reads of the same tag, since they change the tree; tags later in the
    // loop are read with these changes in place.
    attempt([&] { (void)f.insert(t, key_of("    99"), 5); });
    attempt([&] { (void)f.erase(t, key_of("    12"), 48); });
  }
  attempt([&] { f.flush(); });
}

void use_table(const std::vector<std::byte>& bytes) {
  memory_vfs fs;
  fs.put_file(table_name, the_fixture().table);
  fs.put_file(index_name, bytes);
  table_options o;
  o.today = [] { return *Date::from_ymd(2024, 10, 25); };
  std::unique_ptr<tagged_table> t;
  try {
    t = std::make_unique<tagged_table>(fs, table_name, fixture_tags(), o);
  } catch (const store_error&) {
    return;
  }
  for (std::size_t tag = 0; tag < t->tag_count(); ++tag) {
    attempt([&] {
      cursor c(*t);
      c.set_order(t->tag(tag).name);
      std::uint32_t steps = 0;
      // The step count runs on into the backward walk, so that one gets the higher limit of 2400
      // against 1200. Going through 300 records both ways takes about 600.
      for (bool on = c.go_top(); on; on = c.skip())
        if (++steps > 4 * records) fault("an endless cursor walk in " + t->tag(tag).name);
      for (bool on = c.go_bottom(); on; on = c.skip(-1))
        if (++steps > 8 * records) fault("an endless cursor walk back in " + t->tag(tag).name);
    });
  }
  attempt([&] {
    cursor c(*t);
    // Record 160 has this serial and code: 1 + 160 / 4 = 41, and 160 % 3 = 1 picks the second
    // code.
    c.set_order("sordat");
    (void)c.seek("    41216130320");
    c.set_order("terit");
    (void)c.seek_at_or_after({key_value::number(Decimal(500))});
  });
  // Record 3 holds the first code, as 3 % 3 = 0, so the replacement really changes a key.
  attempt([&] {
    t->replace_text(3, "cikk", "216130330");
    record_buffer b = t->new_record();
    b.set_raw("sorszam", "    12");
    t->append(b);
    t->delete_record(2);
  });
  // A rebuilt index is built from the records: it must match them.
  if (t->index_was_rebuilt()) {
    // Runs after the writes above, so it also covers how the rebuilt index was kept up to date. It
    // stands outside attempt: a store_error here escapes and counts as a fault.
    const tag_consistency check = check_tags_against_table(*t);
    if (!check.ok) fault("a rebuilt index does not match its table: " + check.problem);
  }
}

}  // namespace

const std::vector<std::byte>& index_reader_seed() { return the_fixture().index; }

int index_reader_fuzz_one(const std::uint8_t* data, std::size_t size) {
  const auto* p = reinterpret_cast<const std::byte*>(data);
  std::vector<std::byte> bytes(p, p + size);
  // The first pass uses the bytes as given, the second with a fitting checksum. If resealing
  // changes nothing, a second pass would only repeat the first.
  for (int pass = 0; pass < 2; ++pass) {
    use_index(bytes);
    use_table(bytes);
    if (!reseal(bytes)) break;
  }
  return 0;
}

}  // namespace balnex::store::fuzz
