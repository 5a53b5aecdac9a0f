#include "store/container/journal_replay.h"

#include <set>

#include "store/container/container_files.h"
#include "store/container/journal_format.h"
#include "store/cursor/table_lookup.h"
#include "store/cursor/table_lookup_name.h"

namespace balnex::store {

namespace {

constexpr std::uint64_t ps = pager::page_size;

bool container_own_file(std::string_view name) {
  namespace cf = container_files;
  const std::string folded = fold_name(name);
  for (std::string_view own : {cf::catalogue, cf::catalogue_index, cf::header, cf::journal}) {
    if (folded == own || folded == std::string(own) + std::string(cf::new_suffix)) return true;
  }
  return false;
}

// Where the bytes the frame writes without a gap up to the file's final
// size begin: a commit's pages cover every byte from the file's size before
// it (pager.h), so the file must already reach this far.
std::uint64_t covered_from(const journal_file_image& image) {
  const auto& pages = image.pages;
  if (pages.empty() || pages.back().index * ps + pages.back().bytes.size() != image.final_size)
    return image.final_size;
  std::size_t k = pages.size() - 1;
  while (k > 0 && pages[k - 1].index + 1 == pages[k].index) --k;
  return pages[k].index * ps;
}

}  // namespace

journal_replay::journal_replay(vfs& fs, std::filesystem::path folder, journal_file_filter belongs)
    : fs_(&fs), folder_(std::move(folder)), belongs_(std::move(belongs)) {}

vfs_file* journal_replay::file(const std::string& name) {
  auto it = files_.find(name);
  if (it == files_.end()) {
    std::unique_ptr<vfs_file> f;
    if (const auto p = find_path_nocase(*fs_, folder_ / std::filesystem::path(name)))
      f = fs_->open(*p, open_mode::read_write);
    it = files_.emplace(name, std::move(f)).first;
  }
  return it->second.get();
}

std::string journal_replay::refusal(const journal_frame& frame, const std::string& what) const {
  return (folder_ / container_files::journal).string() + ": the commit numbered " +
         std::to_string(frame.sequence) + " cannot be applied: " + what +
         ". Nothing of it was written, and the journal is kept.";
}

void journal_replay::refuse(const journal_frame& frame, const std::string& what) const {
  throw store_error(refusal(frame, what));
}

void journal_replay::check_alone(const journal_frame& frame) {
  using journal_format::max_file_size;
  std::set<std::string> seen;
  for (const auto& image : frame.files) {
    const std::string& name = image.name;
    if (!seen.insert(fold_name(name)).second) refuse(frame, "it names " + name + " twice");
    if (container_own_file(name))
      refuse(frame, "it names " + name + ", one of the container's own files");
    if (belongs_ && !belongs_(name))
      refuse(frame, "it names " + name + ", which is not a table of the container nor the index of one");
    if (!file(name)) refuse(frame, "it names " + name + ", which does not exist");
    if (!image.pages.empty() && image.pages.back().index >= max_file_size / ps)
      refuse(frame, "it writes page " + std::to_string(image.pages.back().index) + " of " + name +
                        ", past the limit of " + std::to_string(max_file_size) + " bytes");
    if (image.final_size > max_file_size)
      refuse(frame, "it gives " + name + " a size of " + std::to_string(image.final_size) +
                        " bytes, past the limit of " + std::to_string(max_file_size));
  }
}

void journal_replay::check(const journal_frame& frame) {
  check_alone(frame);
  for (const auto& image : frame.files) {
    const std::string key = fold_name(image.name);
    auto [size, first] = sizes_.try_emplace(key, 0);
    if (first)
      size->second = file(image.name)->size();
    else
      unexplained_.erase(key);
    const std::uint64_t covered = covered_from(image);
    if (size->second < covered) {
      std::string what = "it grows " + image.name + " from " + std::to_string(size->second) +
                         " to " + std::to_string(image.final_size) + " bytes, leaving bytes " +
                         std::to_string(size->second) + " to " + std::to_string(covered) +
                         " without contents";
      // Only the first frame of a file can meet it shorter than its commit
      // did: a later frame that shrank it may have reached the file already.
      if (!first) refuse(frame, what);
      unexplained_.emplace(key, refusal(frame, what));
    }
    size->second = image.final_size;
  }
}

void journal_replay::end_checks() {
  if (!unexplained_.empty()) throw store_error(unexplained_.begin()->second);
}

void journal_replay::apply(const journal_frame& frame) {
  check_alone(frame);
  for (const auto& image : frame.files) {
    vfs_file* f = file(image.name);
    for (const auto& p : image.pages) f->write_at(p.index * ps, p.bytes);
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

std::size_t replay_journal(journal& log, std::uint64_t from, const journal_stamp& stamp,
                           journal_replay& replay, std::uint64_t* end) {
  // The journal does not change in between: the caller holds the commit lock.
  log.scan(from, stamp, [&](const journal_frame& f, std::uint64_t) { replay.check(f); });
  replay.end_checks();
  std::size_t applied = 0;
  const std::uint64_t last = log.scan(from, stamp, [&](const journal_frame& f, std::uint64_t) {
    replay.apply(f);
    ++applied;
  });
  if (end) *end = last;
  return applied;
}

}  // namespace balnex::store
