#include "store/container/journal_replay.h"

namespace balnex::store {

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

void journal_replay::apply(const journal_frame& frame) {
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

void journal_replay::sync_all() {
  for (auto& [name, f] : files_)
    if (f) f->sync();
  files_.clear();
}

}  // namespace balnex::store
