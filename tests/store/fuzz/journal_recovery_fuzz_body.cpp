/*
 * Puts a damaged journal into a folder left by a killed process and opens the container, which
 * either refuses or recovers. A refusal must leave every file as it was. After a recovery the
 * tables are read, the container is closed, and a second open must find no frames left to replay.
 * Each input is tried as given and again with its headers and checksums made to fit, so that
 * damage to the contents gets past the outer checks.
 */
#include "store/fuzz/journal_recovery_fuzz_body.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "store/container/container.h"
#include "store/container/container_header.h"
#include "store/file/crc32.h"
#include "store/container/journal_format.h"
#include "store/cursor/cursor.h"
#include "store/cursor/work_area.h"
#include "store/file/little_endian.h"
#include "store/file/memory_vfs.h"
#include "store/index/tagged_table.h"
#include "store/table/schema.h"

namespace balnex::store::fuzz {

namespace {

namespace jf = journal_format;

const std::filesystem::path folder = "/p/D123456";
using file_map = std::map<std::filesystem::path, std::vector<std::byte>>;

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "journal recovery fuzz: %s\n", what.c_str());
  std::abort();
}

table_options fixed_day() {
  table_options o;
  o.today = [] { return *Date::from_ymd(2024, 10, 25); };
  return o;
}

// Copies the contents, so two snapshots can be compared after the files have changed.
file_map every_file(const memory_vfs& fs) {
  file_map out;
  for (const auto& p : fs.list()) out[p] = fs.file_bytes(p);
  return out;
}

struct fixture {
  file_map files;  // the folder, the journal included
  std::uint64_t generation = 0;
};

// A code folder whose process committed three times and was killed before
// its closing checkpoint: the tables hold the commits, the journal too.
const fixture& the_fixture() {
  // Built once per process and only read afterwards; each recovery gets its own copy of these
  // files.
  static const fixture f = [] {
    memory_vfs fs;
    for (std::string_view name : container_tables()) {
      const table_def& def = table_definition(name);
      tagged_table::create(fs, folder / (std::string(name) + ".dbf"), def.fields, def.tags,
                           fixed_day());
    }
    container::create(fs, folder);
    auto db = container::open(fs, folder);
    for (std::string_view name : container_tables()) db->add_table(name, std::string(name) + ".dbf");
    fixture out;
    {
      work_areas areas(fs, folder.parent_path(), fixed_day());
      areas.set_current_container(db.get());
      for (const char* name : {"ceg", "forghely", "forgdat"}) areas.open({name});
      transaction_engine& tx = db->transactions();
      // Three transactions follow each other in one journal: rows added to ceg and forghely, then
      // forgdat rows and a deletion, then a zap and a second change of the same ceg field.
      tx.begin();
      tagged_table& ceg = areas.area("ceg").table();
      ceg.append_blank();
      ceg.replace_text(1, "varos", "Hajdúszoboszló");
      tagged_table& forghely = areas.area("forghely").table();
      for (int i = 0; i < 40; ++i) {
        record_buffer r = forghely.new_record();
        r.set_text("forghely", std::to_string(3000 + i));
        r.set_text("forgnev", "Hely " + std::to_string(i));
        forghely.append(r);
      }
      tx.commit();
      tx.begin();
      tagged_table& forgdat = areas.area("forgdat").table();
      for (int i = 0; i < 60; ++i) {
        record_buffer r = forgdat.new_record();
        // Five blanks and one digit keep the serial six wide; i % 10 gives each of the ten serials
        // six records.
        r.set_raw("sorszam", "     " + std::to_string(i % 10));
        r.set_text("cikk", "216130310");
        forgdat.append(r);
      }
      forghely.delete_record(5);
      tx.commit();
      tx.begin();
      // Empties a table that earlier frames filled, so replay must follow commit order: the 40
      // forghely rows must not come back, and varos must end as "Pécs".
      forghely.zap();
      ceg.replace_text(1, "varos", "Pécs");
      tx.commit();
      // Taken while the container and the work areas are still open, so nothing they do on closing
      // gets into the copy.
      out.files = every_file(fs);
    }
    // Read from the copied files, so it is the generation that the copied journal has to match.
    out.generation = *decode_container_generation(out.files.at(folder / "balnex.dct"));
    return out;
  }();
  return f;
}

// The journal header and every frame made to carry the folder's generation
// and the header's epoch, with checksums that fit. False when it changes
// nothing.
bool reseal(std::vector<std::byte>& b, std::uint64_t generation) {
  if (b.size() < jf::header_size) return false;
  const std::vector<std::byte> before = b;
  std::byte* h = b.data();
  put_le(h + jf::j_magic, jf::header_magic, 4);
  put_le(h + jf::j_version, jf::version, 2);
  put_le(h + jf::j_generation, generation, 8);
  // Must follow the writes above, since the sum covers all header bytes before the checksum field.
  put_le(h + jf::j_checksum, crc32(std::span(b).first(jf::j_checksum)), 4);
  // The epoch is kept as found, even if damaged, and copied into every frame so that header and
  // frames agree.
  const std::uint64_t epoch = get_le(h + jf::j_epoch, 8);
  std::size_t at = jf::header_size;
  while (b.size() - at >= jf::min_frame_size) {
    std::byte* f = b.data() + at;
    const std::uint64_t length = get_le(f + jf::f_length, 8);
    // The length may be damaged. Zero would keep the loop on the same frame forever, and one past
    // the end would put the trailer outside the buffer. Frames already passed stay resealed, and
    // the rest is left as it is.
    if (length < jf::min_frame_size || length > b.size() - at) break;
    put_le(f + jf::f_magic, jf::magic, 4);
    put_le(f + jf::f_version, jf::version, 2);
    put_le(f + jf::f_generation, generation, 8);
    put_le(f + jf::f_epoch, epoch, 8);
    // The trailer holds the checksum of everything before it in the frame and then the end mark,
    // so the frame's fields must be set first.
    const std::size_t crc_at = static_cast<std::size_t>(length) - jf::trailer_size;
    put_le(f + crc_at, crc32(std::span(b).subspan(at, crc_at)), 4);
    put_le(f + crc_at + 4, jf::end_magic, 4);
    at += static_cast<std::size_t>(length);
  }
  return b != before;
}

// Reads every record of every core table the way a form would.
void read_tables(memory_vfs& fs) {
  for (std::string_view name : container_tables()) {
    try {
      const table_def& def = table_definition(name);
      tagged_table t(fs, folder / (std::string(name) + ".dbf"), def.tags, fixed_day());
      // One pass more than there are tags: the last sets no order and walks the table without a
      // tag.
      for (std::size_t tag = 0; tag <= t.tag_count(); ++tag) {
        cursor c(t);
        if (tag < t.tag_count()) c.set_order(t.tag(tag).name);
        // A damaged index may show a record twice; a walk must still end.
        const std::uint64_t limit = 4 * std::uint64_t{t.record_count_with_deleted()} + 100;
        // The limit allows duplicates but not a loop: a table of 40 records may take 260 steps,
        // and an empty one still has 100.
        std::uint64_t steps = 0;
        for (bool on = c.go_top(); on; on = c.skip())
          if (++steps > limit) fault("an endless walk of " + std::string(name));
      }
    } catch (const store_error&) {
      // A frame may carry any bytes for a table: a table that does not
      // read is refused cleanly.
    }
  }
}

void recover(const std::vector<std::byte>& journal_bytes) {
  memory_vfs fs;
  for (const auto& [path, bytes] : the_fixture().files) fs.put_file(path, bytes);
  fs.put_file(folder / "balnex.jnl", journal_bytes);
  // Taken after the damaged journal is in place, so the comparison covers that file too: a refusal
  // may not even shorten it.
  const file_map before = every_file(fs);
  std::unique_ptr<container> db;
  try {
    db = container::open(fs, folder);
  } catch (const store_error&) {
    if (every_file(fs) != before) fault("a refused recovery wrote to the folder");
    return;
  }
  read_tables(fs);
  // The first container is closed and destroyed before the folder is opened again, so the second
  // open depends only on what is in the files.
  db->close();
  db.reset();
  try {
    if (container::open(fs, folder)->recovered_frames() != 0)
      fault("a recovered journal still holds frames");
  } catch (const store_error& e) {
    // A store_error is no longer an acceptable answer here, since the first open took this journal
    // and wrote the folder's present state.
    fault(std::string("the container does not open after its recovery: ") + e.what());
  }
}

}  // namespace

const std::vector<std::byte>& journal_recovery_seed() {
  return the_fixture().files.at(folder / "balnex.jnl");
}

int journal_recovery_fuzz_one(const std::uint8_t* data, std::size_t size) {
  const auto* p = reinterpret_cast<const std::byte*>(data);
  std::vector<std::byte> bytes(p, p + size);
  recover(bytes);
  // Recovery starts over from the fixture's files, not from what the first run left; it is skipped
  // when resealing changed no byte.
  if (reseal(bytes, the_fixture().generation)) recover(bytes);
  return 0;
}

}  // namespace balnex::store::fuzz
