/*
 * Keeps the table list as records of a table and answers name lookups through an index that can be
 * derived from those records again at need. create() and open() both end with an index whose
 * signature was computed from the catalogue's own bytes. add() and remove() look the name up
 * first, then change the record, then the index entry, and finish with seal(), which stamps the
 * index for the new contents. Lookups pass through find_record(), which can rebuild the index on
 * the way, so even a plain find() may write to the index file.
 */
#include "store/container/container_catalogue.h"

#include <cstring>
#include <stdexcept>

#include "routines/text_routines.h"
#include "store/index/index_cursor.h"
#include "store/file/crc32.h"
#include "store/file/file_name_case.h"

namespace balnex::store {

namespace {

constexpr std::string_view f_name = "objname";
constexpr std::string_view f_path = "objpath";
constexpr std::string_view f_type = "objtype";
constexpr char signature_magic[8] = {'B', 'X', 'C', 'A', 'T', 'L', 'G', '1'};

// These widths are the limits add() tests an entry against, by storing it in a record and reading
// it back.
std::vector<field_def> catalogue_fields() {
  return {{std::string(f_name), field_type::character, 40, 0},
          {std::string(f_path), field_type::character, 240, 0},
          {std::string(f_type), field_type::character, 10, 0}};
}

// The single tag has position 0, the number given to insert(), erase() and the cursor below.
std::vector<tag_def> catalogue_tags() { return {{"objname", {{std::string(f_name)}}, false}}; }

catalogue_entry entry_of(const record_view& v) {
  return {v.text_trimmed(f_name), v.text_trimmed(f_path), v.text_trimmed(f_type)};
}

}  // namespace

container_catalogue::container_catalogue(table t, std::unique_ptr<index_file> index)
    : table_(std::move(t)), index_(std::move(index)) {
  // Takes the fields and page from the member table_, because the parameter t has been moved from
  // by now.
  keys_ = std::make_unique<key_builder>(table_.fields(), table_.page(), catalogue_tags()[0]);
}

container_catalogue::container_catalogue(container_catalogue&&) noexcept = default;
container_catalogue& container_catalogue::operator=(container_catalogue&&) noexcept = default;
container_catalogue::~container_catalogue() = default;

void container_catalogue::create(vfs& fs, const std::filesystem::path& dbc,
                                 const std::filesystem::path& dcx) {
  const auto fields = catalogue_fields();
  table t = table::create(fs, dbc, fields);
  // The rebuild over a table without records gives the index its objname tag with no entries, and
  // through seal() its first stamp and the syncs of both files.
  container_catalogue c(std::move(t), index_file::create(fs.create(dcx), {}));
  c.rebuild_index();
}

container_catalogue container_catalogue::open(vfs& fs, const std::filesystem::path& dbc,
                                              const std::filesystem::path& dcx) {
  table t = table::open(fs, dbc);
  for (std::string_view f : {f_name, f_path, f_type}) {
    if (!t.find_field(f))
      throw store_error(dbc.string() + ": not a container catalogue: field " + std::string(f) +
                        " is missing");
  }
  std::unique_ptr<index_file> index;
  // The index has to earn its keep: only an ok open clears this flag, and a signature that differs
  // sets it again.
  bool rebuild = true;
  if (fs.exists(dcx)) {
    const auto tags = catalogue_tags();
    index_open_result r = index_file::open(fs.open(dcx, open_mode::read_write), tags);
    if (r.status == index_open_status::ok) rebuild = false;
    // When the open yields no index it hands the file back in r.file, so a new index is made in
    // that same open file.
    index = r.index ? std::move(r.index) : index_file::create(std::move(r.file), {});
  } else {
    index = index_file::create(fs.create(dcx), {});
  }
  container_catalogue c(std::move(t), std::move(index));
  // Compared only after an ok open, since signature() reads the whole catalogue. A mismatch means
  // the entries may not belong to the records now in the table.
  if (!rebuild && c.index_->signature() != c.signature()) rebuild = true;
  if (rebuild) {
    c.rebuild_index();
    c.rebuilt_ = true;
  }
  return c;
}

// The stamp holds the magic in bytes 0 to 7, the file size in 8 to 15 and the CRC-32 in 16 to 19;
// whatever follows stays zero. A catalogue of 1024 bytes thus has 1024 at offset 8. Flush the
// table first, as seal() does, so that the stamp describes what is in the file.
table_signature container_catalogue::signature() {
  std::vector<std::byte> bytes(static_cast<std::size_t>(table_.pages().size()));
  table_.pages().read(0, bytes);
  table_signature s{};
  std::memcpy(s.data(), signature_magic, sizeof signature_magic);
  const std::uint64_t size = bytes.size();
  const std::uint32_t crc = crc32(bytes);
  std::memcpy(s.data() + 8, &size, sizeof size);
  std::memcpy(s.data() + 16, &crc, sizeof crc);
  return s;
}

// The catalogue is synced before the index gets its new stamp. A crash in between leaves the old
// stamp beside the new catalogue, which open() sees as a mismatch and repairs by rebuilding.
void container_catalogue::seal() {
  table_.flush();
  table_.sync();
  index_->set_signature(signature());
  index_->flush();
  index_->sync();
}

void container_catalogue::rebuild_index() {
  std::vector<tag_contents> tags(1);
  tags[0].def = catalogue_tags()[0];
  key_bytes key;
  // Record numbers start at 1 and the last one equals the count. Deleted records get no entry,
  // which agrees with remove() erasing theirs.
  for (std::uint32_t r = 1; r <= table_.record_count_with_deleted(); ++r) {
    record_view v = table_.record(r);
    if (v.deleted()) continue;
    keys_->record_key(v.bytes(), key);
    tags[0].entries.add(key, r);
  }
  index_->rebuild(tags, rebuild_mode::drop_others);
  seal();
}

// The second search stands outside the try block, so a store_error that persists after the rebuild
// reaches the caller instead of starting another round.
std::optional<std::uint32_t> container_catalogue::find_record(std::string_view name) {
  try {
    return search(name);
  } catch (const store_error&) {
    // The index's stamp fits the catalogue but its pages do not (an entry
    // past the records, a page that does not read): it is built anew from
    // the catalogue, which is small, and asked again.
    rebuild_index();
    rebuilt_ = true;
    return search(name);
  }
}

std::optional<std::uint32_t> container_catalogue::search(std::string_view name) {
  const std::string wanted = fold_name(trim_both(name));
  key_bytes key;
  keys_->search_key(trim_both(name), key_bound::lower, key);
  index_cursor c(*index_, 0);
  // The seek may land on a greater key when the name is absent, so the comparison guards the first
  // step as well as ending the walk after the run of equal keys.
  for (bool on = c.seek(key); on && compare_keys(c.key(), key) == 0; on = c.next()) {
    // Checked before the record is read: with 5 records, entries for 0 and 6 both throw. This
    // store_error is what makes find_record() rebuild the index.
    if (c.recno() == 0 || c.recno() > table_.record_count_with_deleted())
      throw store_error(table_.path().string() + ": the catalogue's index lists record " +
                        std::to_string(c.recno()) + ", past its records");
    record_view v = table_.record(c.recno());
    // Collation-equal is not enough: the name itself must match.
    if (!v.deleted() && fold_name(v.text_trimmed(f_name)) == wanted) return c.recno();
  }
  return std::nullopt;
}

std::optional<catalogue_entry> container_catalogue::find(std::string_view name) {
  auto r = find_record(name);
  if (!r) return std::nullopt;
  return entry_of(table_.record(*r));
}

// Walks the table itself and not the index, so the listing does not depend on the index's state.
std::vector<catalogue_entry> container_catalogue::entries() {
  std::vector<catalogue_entry> out;
  for (std::uint32_t r = 1; r <= table_.record_count_with_deleted(); ++r) {
    record_view v = table_.record(r);
    if (!v.deleted()) out.push_back(entry_of(v));
  }
  return out;
}

// Every refusal comes before append(), so a rejected entry adds no record.
void container_catalogue::add(const catalogue_entry& entry) {
  const std::string_view name = trim_both(entry.name);
  if (name.empty()) throw std::invalid_argument("container catalogue: a table needs a name");
  if (find_record(name))
    throw std::invalid_argument("container catalogue: table " + std::string(name) +
                                " is listed already");
  record_buffer rec = table_.new_record();
  rec.set_text(f_name, name);
  rec.set_text(f_path, entry.path);
  rec.set_text(f_type, entry.type);
  // Reads the entry back to see whether it survived the fixed widths: 41 single-byte characters
  // cannot come back whole from the 40-byte name field. Trailing blanks are no difference, since
  // the fields are padded with them.
  const catalogue_entry stored = entry_of(rec.view());
  if (stored.name != name || stored.path != trim_right(entry.path) ||
      stored.type != trim_right(entry.type))
    throw std::invalid_argument("container catalogue: the name or path of table " +
                                std::string(name) + " does not fit the catalogue");
  const std::uint32_t recno = table_.append(rec);
  key_bytes key;
  // The key is made from the stored record, as rebuild_index() and remove() make it, so that a
  // later erase() finds this entry.
  keys_->record_key(table_.record(recno).bytes(), key);
  index_->insert(0, key, recno);
  seal();
}

bool container_catalogue::remove(std::string_view name) {
  auto r = find_record(name);
  if (!r) return false;
  key_bytes key;
  // Key and record number together identify the entry, because names that collate alike share a
  // key. The key is taken while the record is still live.
  keys_->record_key(table_.record(*r).bytes(), key);
  table_.delete_record(*r);
  index_->erase(0, key, *r);
  seal();
  return true;
}

}  // namespace balnex::store
