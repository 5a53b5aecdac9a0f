#include "store/container/journal_replay.h"
#include "store/container/journal_refused.h"

#include <algorithm>
#include <set>
#include <vector>

#include "store/container/container_files.h"
#include "store/container/journal_format.h"
#include "store/cursor/table_lookup.h"
#include "store/file/file_name_case.h"
#include "store/index/index_file.h"
#include "store/index/index_path.h"
#include "store/table/table_signature.h"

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
// it, so the file must already reach this far.
std::uint64_t covered_from(const journal_file_image& image) {
  const auto& pages = image.pages;
  if (pages.empty() || pages.back().index * ps + pages.back().bytes.size() != image.final_size)
    return image.final_size;
  std::size_t k = pages.size() - 1;
  while (k > 0 && pages[k - 1].index + 1 == pages[k].index) --k;
  return pages[k].index * ps;
}

// The file's size after the frame, held to what later frames leave of it.
std::uint64_t bounded_size(const journal_file_image& image, const std::string& key,
                           const std::map<std::string, std::uint64_t>& later) {
  const auto it = later.find(key);
  return it == later.end() ? image.final_size : std::min(image.final_size, it->second);
}

bool is_table_name(std::string_view name) {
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
         ". Nothing of the journal was written, and it is kept.";
}

void journal_replay::refuse(const journal_frame& frame, const std::string& what) const {
  throw journal_refused(folder_, refusal(frame, what));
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
      refuse(frame,
             "it names " + name + ", which is not a table of the container nor the index of one");
    if (!file(name)) refuse(frame, "it names " + name + ", which does not exist");
    if (!image.pages.empty() && image.pages.back().index >= max_file_size / ps)
      refuse(frame, "it writes page " + std::to_string(image.pages.back().index) + " of " + name +
                        ", past the limit of " + std::to_string(max_file_size) + " bytes");
    if (image.final_size > max_file_size)
      refuse(frame, "it gives " + name + " a size of " + std::to_string(image.final_size) +
                        " bytes, past the limit of " + std::to_string(max_file_size));
  }
}

// `sizes`: each file's size as the frames before this one leave it (for
// the first frame of a file, the file's size now).
void journal_replay::check_growth(const journal_frame& frame, const later_sizes& later,
                                  std::map<std::string, std::uint64_t>& sizes) {
  for (const auto& image : frame.files) {
    const std::string key = fold_name(image.name);
    auto [size, first] = sizes.try_emplace(key, 0);
    if (first) size->second = file(image.name)->size();
    const std::uint64_t after = bounded_size(image, key, later);
    const std::uint64_t covered = covered_from(image);
    if (after > size->second && covered > size->second)
      refuse(frame, "it grows " + image.name + " from " + std::to_string(size->second) + " to " +
                        std::to_string(after) + " bytes, leaving bytes " +
                        std::to_string(size->second) + " to " +
                        std::to_string(std::min(covered, after)) + " without contents");
    size->second = after;
  }
}

void journal_replay::write(const journal_frame& frame, const later_sizes& later) {
  for (const auto& image : frame.files) {
    vfs_file* f = file(image.name);
    const std::uint64_t after = bounded_size(image, fold_name(image.name), later);
    for (const auto& p : image.pages) {
      const std::uint64_t at = p.index * ps;
      if (at >= after) break;
      f->write_at(at, p.bytes.first(static_cast<std::size_t>(std::min<std::uint64_t>(
                          p.bytes.size(), after - at))));
    }
    f->truncate(after);
  }
}

std::size_t journal_replay::replay(journal& log, std::uint64_t from, const journal_stamp& stamp,
                                   std::uint64_t* end) {
  // First pass: each frame on its own, and the sizes it gives its files.
  std::vector<std::vector<std::pair<std::string, std::uint64_t>>> sizes_given;
  log.scan(from, stamp, [&](const journal_frame& f, std::uint64_t) {
    check_alone(f);
    auto& given = sizes_given.emplace_back();
    for (const auto& image : f.files) given.emplace_back(fold_name(image.name), image.final_size);
  });
  std::vector<later_sizes> later(sizes_given.size());
  later_sizes smallest;
  for (std::size_t i = sizes_given.size(); i-- > 0;) {
    later[i] = smallest;
    for (const auto& [key, size] : sizes_given[i]) {
      auto [it, fresh] = smallest.try_emplace(key, size);
      if (!fresh) it->second = std::min(it->second, size);
    }
  }
  // Second pass: the row's sizes, frame after frame.
  std::map<std::string, std::uint64_t> sizes;
  std::size_t i = 0;
  log.scan(from, stamp, [&](const journal_frame& f, std::uint64_t) {
    check_growth(f, later.at(i++), sizes);
  });
  // Before anything is written: the stamps as they are.
  log.scan(from, stamp, [&](const journal_frame& f, std::uint64_t) {
    for (const auto& image : f.files)
      if (is_table_name(image.name)) note_stamp(image.name);
  });
  // A frame whose committer died before its sync may be in the system's
  // cache only: it is made durable before its pages reach the files, or a
  // power loss could leave the files holding part of a transaction that no
  // frame remembers.
  if (!sizes_given.empty()) log.sync();
  // Third pass: the writes.
  i = 0;
  const std::uint64_t last = log.scan(from, stamp, [&](const journal_frame& f, std::uint64_t) {
    write(f, later.at(i++));
  });
  if (end) *end = last;
  return i;
}

void journal_replay::note(const journal_frame& frame) {
  for (const auto& image : frame.files) file(image.name);
}

// Whether the index beside table `name` holds the stamp of the table as
// its file is now; false when either cannot be read.
void journal_replay::note_stamp(const std::string& name) {
  if (fitted_.contains(name)) return;
  bool fits = false;
  try {
    const auto path = find_path_nocase(*fs_, folder_ / std::filesystem::path(name));
    if (path) {
      const std::filesystem::path index = index_path_for(*fs_, *path);
      if (fs_->exists(index)) {
        table t = open_read_only(*fs_, *path);
        index_open_result r = index_file::open(fs_->open(index, open_mode::read_only), {});
        fits = r.index && r.index->signature() == current_table_signature(*fs_, t);
      }
    }
  } catch (const store_error&) {
    fits = false;  // a damaged table or index: the next open deals with it
  }
  fitted_.emplace(name, fits);
}

std::size_t journal_replay::resign_indexes() {
  std::size_t stamped = 0;
  for (const auto& [name, fits] : fitted_) {
    if (!fits) continue;
    const auto path = find_path_nocase(*fs_, folder_ / std::filesystem::path(name));
    if (!path) continue;
    const std::filesystem::path index = index_path_for(*fs_, *path);
    table t = open_read_only(*fs_, *path);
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
