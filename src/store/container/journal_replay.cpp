#include "store/container/journal_replay.h"

#include "store/file/file_name_case.h"
#include "store/index/index_file.h"
#include "store/index/index_path.h"
#include "store/table/table_signature.h"

namespace balnex::store {

namespace {

bool is_table_name(const std::string& name) {
  const std::string folded = fold_name(name);
  return folded.size() > 4 && folded.ends_with(".dbf");
}

table open_read_only(vfs& fs, const std::filesystem::path& path) {
  table_options o;
  o.mode = open_mode::read_only;
  o.cache_pages = 4;
  return table::open(fs, path, o);
}

}  // namespace

journal_replay::journal_replay(vfs& fs, std::filesystem::path folder)
    : fs_(&fs), folder_(std::move(folder)) {}

vfs_file* journal_replay::file(const std::string& name) {
  auto it = files_.find(name);
  if (it == files_.end()) {
    const std::filesystem::path p = folder_ / std::filesystem::path(name);
    std::unique_ptr<vfs_file> f;
    if (fs_->exists(p)) f = fs_->open(p, open_mode::read_write);
    it = files_.emplace(name, std::move(f)).first;
  }
  return it->second.get();
}

// Whether the index beside table `name` holds the stamp of the table as
// its file is now; false when either cannot be read.
void journal_replay::note_stamp(const std::string& name) {
  if (fitted_.contains(name)) return;
  bool fits = false;
  try {
    const std::filesystem::path path = folder_ / std::filesystem::path(name);
    const std::filesystem::path index = index_path_for(*fs_, path);
    if (fs_->exists(path) && fs_->exists(index)) {
      table t = open_read_only(*fs_, path);
      index_open_result r = index_file::open(fs_->open(index, open_mode::read_only), {});
      fits = r.index && r.index->signature() == current_table_signature(*fs_, t);
    }
  } catch (const store_error&) {
    fits = false;  // a damaged table or index: the next open deals with it
  }
  fitted_.emplace(name, fits);
}

void journal_replay::apply(const journal_frame& frame) {
  // Before anything of the frame is written: the stamps as they are. An
  // index's pages come with its table's in every frame that changes keys.
  for (const auto& image : frame.files)
    if (is_table_name(image.name)) note_stamp(image.name);
  for (const auto& image : frame.files) {
    vfs_file* f = file(image.name);
    if (!f) continue;
    for (const auto& p : image.pages) f->write_at(p.index * pager::page_size, p.bytes);
    f->truncate(image.final_size);
  }
}

void journal_replay::note(const journal_frame& frame) {
  for (const auto& image : frame.files) file(image.name);
}

std::size_t journal_replay::resign_indexes() {
  std::size_t stamped = 0;
  for (const auto& [name, fits] : fitted_) {
    if (!fits) continue;
    const std::filesystem::path path = folder_ / std::filesystem::path(name);
    const std::filesystem::path index = index_path_for(*fs_, path);
    table t = open_read_only(*fs_, path);
    index_open_result r = index_file::open(fs_->open(index, open_mode::read_write), {});
    if (!r.index) continue;
    const table_signature now = current_table_signature(*fs_, t);
    if (r.index->signature() == now) continue;
    r.index->set_signature(now);
    r.index->flush();
    file(index.lexically_relative(folder_).generic_string());  // synced with the others
    ++stamped;
  }
  fitted_.clear();
  return stamped;
}

void journal_replay::sync_all() {
  for (auto& [name, f] : files_)
    if (f) f->sync();
  if (resign_indexes() > 0) {
    for (auto& [name, f] : files_)
      if (f) f->sync();
  }
  files_.clear();
}

}  // namespace balnex::store
