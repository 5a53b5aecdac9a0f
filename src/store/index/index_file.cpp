/*
 * Keeps the header in memory and the pages in a pager, and applies each change to a tag's tree
 * through a btree made for that call. Changes to entries raise the change count, which cursors
 * watch, and mark the header as newer than page 0. The header is encoded again before pages are
 * flushed or handed out. Rebuilding replaces whole trees, while reload and discard drop cached
 * state and decode the header anew.
 */
#include "store/index/index_file.h"

#include <algorithm>
#include <stdexcept>

#include "store/index/btree_bulk.h"
#include "store/index/key_collator.h"

namespace balnex::store {

using namespace index_format;

namespace {

std::array<std::uint8_t, 4> collation_version() { return key_collator::for_this_thread().version(); }

// The stored tags are exactly the expected ones, in any order.
std::string tags_difference(const std::vector<tag_entry>& stored, std::span<const tag_def> expected) {
  // The first pass finds missing tags and tags with another key; the second is needed because
  // extra stored tags would pass the first unnoticed.
  for (const tag_def& want : expected) {
    auto it = std::find_if(stored.begin(), stored.end(),
                           [&](const tag_entry& t) { return same_tag_name(t.def.name, want.name); });
    if (it == stored.end()) return "tag " + want.name + " is missing";
    if (!same_tag(it->def, want)) return "tag " + want.name + " has another key";
  }
  for (const tag_entry& t : stored) {
    auto it = std::find_if(expected.begin(), expected.end(),
                           [&](const tag_def& d) { return same_tag_name(d.name, t.def.name); });
    if (it == expected.end()) return "tag " + t.def.name + " is not expected";
  }
  return {};
}

}  // namespace

// space_ is built from *pager_ and header_.space, so both must stay declared before it in the
// class.
index_file::index_file(std::unique_ptr<vfs_file> file, index_header header)
    : pager_(std::make_unique<pager>(std::move(file))),
      header_(std::move(header)),
      space_(*pager_, header_.space),
      header_page_(page_size) {}

index_file::~index_file() = default;

std::unique_ptr<index_file> index_file::create(std::unique_ptr<vfs_file> file,
                                               const table_signature& signature) {
  index_header header;
  header.collation = collation_version();
  header.signature = signature;
  std::unique_ptr<index_file> f(new index_file(std::move(file), std::move(header)));
  // Cutting to nothing first drops the old contents; the second call then gives the file its
  // single header page.
  f->pager_->truncate(0);
  f->pager_->truncate(page_size);
  f->write_header();
  return f;
}

// The checks read from the file directly, not through a pager, so that ownership of the file can
// go back to the caller when they fail. A short read is passed on at its true length.
index_open_result index_file::open(std::unique_ptr<vfs_file> file, std::span<const tag_def> expected) {
  index_open_result result;
  std::uint64_t size = file->size();
  std::vector<std::byte> first(page_size);
  std::size_t got = file->read_at(0, first);
  header_result h = decode_header(std::span(first).first(got), size, collation_version());
  if (h.status != header_status::ok) {
    result.status = h.status == header_status::outdated ? index_open_status::outdated
                                                        : index_open_status::corrupt;
    result.detail = std::move(h.detail);
    result.file = std::move(file);
    return result;
  }
  // A root of the wrong kind is found now, at the cost of one page per tag;
  // damage deeper down is found when it is read (or by check()).
  for (const tag_entry& t : h.header.tags) {
    // The buffer is used again here, the header having been decoded into h already.
    std::size_t n = file->read_at(std::uint64_t{t.tree.root} * page_size, first);
    try {
      std::span<const std::byte> bytes = std::span(first).first(n);
      // The reader is constructed for the checks its constructor makes. A tree of height 1 has a
      // leaf as its root, a taller one an interior page.
      page_reader root{bytes, t.tree.root, t.tree.height == 1 ? kind_leaf : kind_interior};
    } catch (const store_error& e) {
      result.status = index_open_status::corrupt;
      result.detail = e.what();
      result.file = std::move(file);
      return result;
    }
  }
  std::unique_ptr<index_file> index(new index_file(std::move(file), std::move(h.header)));
  std::string difference = tags_difference(index->header_.tags, expected);
  // Differing tags still yield a usable index, so the caller can rebuild tags in it.
  result.status = difference.empty() ? index_open_status::ok : index_open_status::tags_differ;
  result.detail = std::move(difference);
  result.index = std::move(index);
  return result;
}

std::optional<std::size_t> index_file::find_tag(std::string_view name) const {
  for (std::size_t i = 0; i < header_.tags.size(); ++i)
    if (same_tag_name(header_.tags[i].def.name, name)) return i;
  return std::nullopt;
}

// The entries stay as they are, so the change count is left alone and cursors keep their saved
// positions.
void index_file::set_signature(const table_signature& signature) {
  header_.signature = signature;
  write_header();
}

void index_file::changed() {
  ++changes_;
  header_changed_ = true;
}

// Puts the header into the pager's page 0, not yet into the file, and clears the flag because both
// now agree.
void index_file::write_header() {
  std::size_t used = encode_header(header_, header_page_);
  pager_->write(0, std::span(header_page_).first(used));
  header_changed_ = false;
}

bool index_file::insert(std::size_t tag, std::span<const std::byte> key, std::uint32_t recno) {
  bool done = tree(tag).insert(key, recno);
  if (done) changed();
  return done;
}

bool index_file::erase(std::size_t tag, std::span<const std::byte> key, std::uint32_t recno) {
  bool done = tree(tag).erase(key, recno);
  if (done) changed();
  return done;
}

bool index_file::replace(std::size_t tag, std::span<const std::byte> old_key,
                         std::span<const std::byte> new_key, std::uint32_t recno) {
  // Keys that differ beyond the cut length are the same entry, so there is nothing to do. This
  // returns true without looking whether the entry exists.
  if (compare_keys(cut_key(old_key), cut_key(new_key)) == 0) return true;
  btree t = tree(tag);
  bool found = t.erase(old_key, recno);
  // Kept as a statement of its own: inside the && below, the insert would be skipped whenever the
  // old entry was missing.
  bool added = t.insert(new_key, recno);
  changed();
  return found && added;
}

// Names are checked and batches sorted before anything is altered, so a bad tag list or a
// duplicate entry throws with the index as it was.
void index_file::rebuild(std::span<tag_contents> tags, rebuild_mode mode) {
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].def.name.empty() || tags[i].def.name.size() > max_name)
      throw std::invalid_argument("index rebuild: bad tag name \"" + tags[i].def.name + "\"");
    for (std::size_t k = 0; k < i; ++k)
      if (same_tag_name(tags[k].def.name, tags[i].def.name))
        throw std::invalid_argument("index rebuild: tag " + tags[i].def.name + " listed twice");
  }
  for (tag_contents& t : tags) t.entries.sort();

  ++changes_;
  if (mode == rebuild_mode::drop_others) {
    // All trees go at once, so the page counters start afresh and everything behind the header
    // page is cut off, with no need to release trees one by one.
    header_.tags.clear();
    header_.space = {};
    pager_->truncate(page_size);
  }
  for (tag_contents& t : tags) {
    std::optional<std::size_t> existing = find_tag(t.def.name);
    if (existing) {
      // The old tree is released before build_tree takes pages from the same space. The tag keeps
      // its place in the list, and with it its number.
      tree(*existing).release_all();
      header_.tags[*existing] = {t.def, build_tree(space_, t.entries)};
    } else {
      header_.tags.push_back({t.def, build_tree(space_, t.entries)});
    }
  }
  write_header();
}

void index_file::flush() {
  // Must come before the pager's flush, or page 0 would go out with old roots and counts.
  write_header_if_changed();
  // The header, with the table stamp, goes last: a writer killed half-way
  // through leaves the old stamp, which no longer fits the table, so the
  // next open rebuilds the tags instead of trusting pages that never came.
  pager_->flush(true);
}

void index_file::sync() { pager_->sync(); }

bool index_file::reload() {
  pager_->invalidate();
  return read_header_again();
}

bool index_file::reload(std::span<const std::uint64_t> changed) {
  pager_->discard();
  pager_->invalidate(changed);
  return read_header_again();
}

// The flag is cleared first so that the outdated header is not written over the other process's
// one. The change count rises even on failure, so cursors do not rely on old positions. header_ is
// replaced once decoding has succeeded.
bool index_file::read_header_again() {
  header_changed_ = false;
  ++changes_;
  std::vector<std::byte> first(page_size);
  // A file shorter than one page cannot hold a header, so this is answered with false before the
  // read.
  if (pager_->size() < page_size) return false;
  pager_->read(0, first);
  header_result h = decode_header(first, pager_->size(), header_.collation);
  if (h.status != header_status::ok) return false;
  header_ = std::move(h.header);
  return true;
}

// Goes back to the header the pager yields once its changes are dropped. Unlike reload(), an
// unreadable header throws here. Raising the count makes cursors search again, since their
// positions may come from the changes just dropped.
void index_file::discard() {
  pager_->discard();
  header_changed_ = false;
  ++changes_;
  std::vector<std::byte> first(page_size);
  pager_->read(0, first);
  header_result h = decode_header(first, pager_->size(), header_.collation);
  if (h.status != header_status::ok)
    throw store_error("index file: header unreadable after rollback: " + h.detail);
  header_ = std::move(h.header);
}

}  // namespace balnex::store
