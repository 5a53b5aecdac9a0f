// tagged_table: opening the index beside the table, deciding whether it
// fits, and building tags from the records.
#include <algorithm>

#include "store/index/index_header.h"
#include "store/index/index_path.h"
#include "store/file/memory_vfs.h"
#include "store/table/table_signature.h"
#include "store/index/tagged_table.h"
#include "store/index/tagged_table_append_hold.h"

namespace balnex::store {
namespace {

table_options without_auto_flush(table_options o) {
  o.auto_flush = false;
  return o;
}

bool listed(const std::vector<tag_def>& defs, std::string_view name) {
  return std::any_of(defs.begin(), defs.end(),
                     [&](const tag_def& d) { return same_tag_name(d.name, name); });
}

}  // namespace

tagged_table::tagged_table(vfs& fs, const std::filesystem::path& path,
                           std::span<const tag_def> tags, table_options options)
    : fs_(&fs),
      mode_(options.mode),
      table_(table::open(fs, path, without_auto_flush(options))),
      auto_flush_(options.auto_flush) {
  table_.keep_append_lock(true);
  // No other writer may change the files while the index is checked, and
  // perhaps rebuilt.
  append_hold hold(*this, false);
  attach_index(tags);
}

tagged_table::tagged_table(create_tag, vfs& fs, const std::filesystem::path& path,
                           std::span<const field_def> fields, std::span<const tag_def> tags,
                           table_options options)
    : fs_(&fs),
      mode_(options.mode),
      table_(table::create(fs, path, fields, without_auto_flush(options))),
      auto_flush_(options.auto_flush) {
  table_.keep_append_lock(true);
  append_hold hold(*this, false);
  // An index left from an earlier table of this name describes other records.
  for (const auto& p : index_path_candidates(path)) fs.remove(p);
  index_path_ = index_path_for(fs, path);
  if (!tags.empty()) {
    adopt_index(new_index_file());
    build({tags.begin(), tags.end()}, rebuild_mode::drop_others);
    flush();
  }
}

tagged_table tagged_table::create(vfs& fs, const std::filesystem::path& path,
                                  std::span<const field_def> fields, std::span<const tag_def> tags,
                                  table_options options) {
  return tagged_table(create_tag{}, fs, path, fields, tags, std::move(options));
}

void tagged_table::attach_index(std::span<const tag_def> expected) {
  index_.reset();
  memory_.reset();
  tags_ = {};
  old_keys_.clear();
  ++tag_generation_;
  index_path_ = index_path_for(*fs_, path());
  const std::vector<tag_def> wanted(expected.begin(), expected.end());
  for (const tag_def& t : wanted) {
    // The program's tags fit its tables: this file is damaged, or another
    // program's table of that name.
    const std::string problem = key_problem(t);
    if (!problem.empty())
      throw store_error(path().string() + ": the table does not fit its tags (" + problem + ")");
  }
  const std::string name = index_path_.filename().string();

  if (!fs_->exists(index_path_)) {
    if (wanted.empty()) return;
    rebuild_into_new_file(wanted, {index_repair::reason::missing, name + " does not exist"});
    return;
  }
  index_open_result r = index_file::open(fs_->open(index_path_, mode_), expected);
  if (r.status == index_open_status::corrupt || r.status == index_open_status::outdated) {
    r.file.reset();
    // Without tags of its own to keep, the table leaves alone a file that
    // may belong to another program (the index of a table it shares).
    if (wanted.empty()) return;
    const auto why = r.status == index_open_status::corrupt ? index_repair::reason::corrupt
                                                            : index_repair::reason::outdated;
    rebuild_into_new_file(wanted, {why, name + ": " + r.detail});
    return;
  }
  adopt_index(std::move(r.index));
  const table_signature now = current_table_signature(*fs_, table_);
  const bool same_state = index_->signature() == now;
  if (same_state && (r.status == index_open_status::ok || holds_all(wanted))) {
    // Sound and current; tags beyond the expected ones are kept and
    // maintained with the others.
    compile_tags();
    return;
  }
  // Tags beyond the expected ones stay, as long as the table can still key
  // them.
  std::vector<tag_def> defs = wanted;
  for (std::size_t i = 0; i < index_->tag_count(); ++i) {
    const tag_def& t = index_->tag(i);
    if (!listed(defs, t.name) && keyable(t)) defs.push_back(t);
  }
  index_repair note =
      same_state
          ? index_repair{index_repair::reason::tags_differ, name + ": " + r.detail}
          : index_repair{index_repair::reason::signature_mismatch,
                         name + ": " + describe_signature_difference(index_->signature(), now)};
  if (read_only()) {
    rebuild_into_new_file(defs, std::move(note));
    return;
  }
  build(std::move(defs), rebuild_mode::drop_others);
  repair_ = std::move(note);
  ++index_builds_;
  flush();
  sync_rebuilt_index();
}

void tagged_table::rebuild_into_new_file(std::vector<tag_def> defs, index_repair note) {
  adopt_index(new_index_file());
  build(std::move(defs), rebuild_mode::drop_others);
  repair_ = std::move(note);
  ++index_builds_;
  flush();
  sync_rebuilt_index();
}

// An index rebuilt on open is made durable at once: a power loss must not
// leave a header that matches the table over tree pages that never reached
// the disk (a table outside a container has no journal to repair that).
void tagged_table::sync_rebuilt_index() {
  if (index_ && !memory_ && !read_only()) index_->sync();
}

bool tagged_table::holds_all(const std::vector<tag_def>& wanted) const {
  return std::all_of(wanted.begin(), wanted.end(), [&](const tag_def& want) {
    const std::optional<std::size_t> i = index_->find_tag(want.name);
    return i && same_tag(index_->tag(*i), want);
  });
}

std::string tagged_table::key_problem(const tag_def& tag) const {
  try {
    key_builder probe(table_.fields(), table_.page(), tag);
    return {};
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
}

// A kept tag on a field the table no longer has is dropped.
bool tagged_table::keyable(const tag_def& tag) const { return key_problem(tag).empty(); }

void tagged_table::adopt_index(std::unique_ptr<index_file> index) {
  index_ = std::move(index);
  ++tag_generation_;
}

std::unique_ptr<index_file> tagged_table::new_index_file() {
  if (read_only()) {
    // The files on disk are not ours to change: the index lives in memory.
    auto memory = std::make_unique<memory_vfs>();
    auto file = memory->create("index.cdx");
    memory_ = std::move(memory);
    return index_file::create(std::move(file), {});
  }
  memory_.reset();
  return index_file::create(fs_->create(index_path_), {});
}

void tagged_table::compile_tags() {
  std::vector<tag_def> defs;
  if (index_) {
    for (std::size_t i = 0; i < index_->tag_count(); ++i) defs.push_back(index_->tag(i));
  }
  tags_ = compiled_tags(table_.layout(), defs);
  ++tags_version_;
  old_keys_.assign(tags_.size(), key_bytes{});
}

std::vector<tag_def> tagged_table::current_tags() const {
  std::vector<tag_def> defs;
  for (std::size_t i = 0; i < tags_.size(); ++i) defs.push_back(tags_[i].tag());
  return defs;
}

std::optional<std::size_t> tagged_table::find_tag(std::string_view name) const {
  for (std::size_t i = 0; i < tags_.size(); ++i)
    if (same_tag_name(tags_[i].tag().name, name)) return i;
  return std::nullopt;
}

void tagged_table::build(std::vector<tag_def> defs, rebuild_mode mode) {
  const compiled_tags fresh(table_.layout(), defs);
  std::vector<tag_contents> contents = collect_entries(table_, fresh);
  index_->rebuild(contents, mode);
  compile_tags();
  ++tag_generation_;
}

void tagged_table::repair(index_repair::reason why, std::string detail) {
  build(current_tags(), rebuild_mode::drop_others);
  repair_ = index_repair{why, std::move(detail)};
}

// Whole records in the table's file as it is on disk now, past this
// object's pager: another process may have appended since the header was
// read.
std::uint32_t tagged_table::records_in_file() {
  const table_layout& l = table_.layout();
  const std::uint64_t size = table_.pages().file().size();
  if (size <= l.header_length() || l.record_length() == 0) return 0;
  const std::uint64_t whole = (size - l.header_length()) / l.record_length();
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, UINT32_MAX));
}

bool tagged_table::repair_entry_outside(std::size_t tag, std::uint32_t recno) {
  const std::uint32_t seen = table_.record_count_with_deleted();
  if (recno != 0 && (recno <= seen || recno <= records_in_file())) return false;
  index_repair note{index_repair::reason::corrupt,
                    index_path_.filename().string() + ": tag " + tags_[tag].tag().name +
                        " has an entry for record " + std::to_string(recno) +
                        ", outside the table (" + std::to_string(seen) + " records)"};
  if (read_only() && !memory_) {
    rebuild_into_new_file(current_tags(), std::move(note));
    return true;
  }
  build(current_tags(), rebuild_mode::drop_others);
  repair_ = std::move(note);
  // Outside a transaction the rebuilt index goes to the file at once, as a
  // rebuild on open does; inside one it waits for the commit like any page.
  if (auto_flush_) {
    flush();
    sync_rebuilt_index();
  }
  return true;
}

void tagged_table::rebuild_tags(std::span<const tag_def> tags, rebuild_mode mode) {
  flush();
  std::vector<tag_def> defs(tags.begin(), tags.end());
  append_hold hold(*this);
  if (!index_) {
    adopt_index(new_index_file());
    mode = rebuild_mode::drop_others;
  } else if (read_only() && !memory_) {
    // The index on disk cannot take the change: the whole index moves to
    // memory.
    if (mode == rebuild_mode::keep_others) {
      for (const tag_def& t : current_tags())
        if (!listed(defs, t.name)) defs.push_back(t);
    }
    adopt_index(new_index_file());
    mode = rebuild_mode::drop_others;
  }
  build(std::move(defs), mode);
  flush();
}

void tagged_table::rebuild_tags() { rebuild_tags(current_tags(), rebuild_mode::drop_others); }

void tagged_table::refresh() {
  table_.pages().invalidate();
  table_.reload_after_discard();
  out_of_step_ = false;
  failed_ = false;
  // The index file stays open when it is still the one of these tags and
  // of the table as it is now; anything else is found out the long way,
  // as on open.
  if (index_ && !memory_ && index_->reload() && same_tags_as_compiled() &&
      index_->signature() == current_table_signature(*fs_, table_)) {
    ++tag_generation_;
    return;
  }
  attach_index(current_tags());
}

bool tagged_table::refresh_pages(std::span<const std::uint64_t> table_pages,
                                 std::span<const std::uint64_t> index_pages) {
  table_.pages().discard();
  table_.pages().invalidate(table_pages);
  table_.reload_after_discard();
  out_of_step_ = false;
  failed_ = false;
  ++tag_generation_;
  if (!index_) return true;
  if (memory_) return false;
  return index_->reload(index_pages) && same_tags_as_compiled() &&
         index_->signature() == current_table_signature(*fs_, table_);
}

bool tagged_table::same_tags_as_compiled() const {
  if (index_->tag_count() != tags_.size()) return false;
  for (std::size_t i = 0; i < tags_.size(); ++i)
    if (!same_tag(index_->tag(i), tags_[i].tag())) return false;
  return true;
}

}  // namespace balnex::store
