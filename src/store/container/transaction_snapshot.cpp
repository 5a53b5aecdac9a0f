// transaction_engine: each desk's snapshot of the container's files: its
// slot in the header, the page history its commits keep for the other
// desks, and the reads that show the state its caches show
// (snapshot_vfs.h gives the why, journal.h the invariants).
#include <algorithm>
#include <cstring>
#include <map>

#include "store/container/container_files.h"
#include "store/container/container_header.h"
#include "store/container/transaction.h"
#include "store/file/lock_offsets.h"

namespace balnex::store {

namespace hf = container_header_format;
constexpr std::size_t ps = pager::page_size;

void transaction_engine::claim_slot() {
  if (slot_) return;
  for (std::size_t i = 0; i < hf::slot_count; ++i) {
    if (header_->try_lock(lock_offsets::snapshot_slot_lock(i), 1, true)) {
      slot_ = i;
      published_.reset();
      if (!history_) history_ = std::make_unique<page_history>(*fs_, folder_);
      return;
    }
  }
  throw store_error(folder_.string() + ": the container is open at " +
                    std::to_string(hf::slot_count) + " desks already");
}

// REQUIRES the commit lock: committers read the slots under it.
void transaction_engine::publish_seen() {
  if (!slot_ || published_ == seen_counter_) return;
  write_snapshot_slot(*header_, *slot_, seen_counter_);
  published_ = seen_counter_;
}

std::size_t transaction_engine::read_as_seen(const std::string& name, std::uint64_t offset,
                                             std::span<std::byte> out, std::size_t got) {
  // Under the commit lock nothing changes the files, and what is read
  // there is the state the process moves to. The counter is read after
  // the file: a commit that wrote the file before that read had moved the
  // counter before it wrote.
  container_state st;
  if (out.empty() || !reads_older_state(st)) return got;
  const history_state hs = read_history_state(*header_);
  std::array<std::byte, ps> page{};
  const std::uint64_t end = offset + out.size();
  for (std::uint64_t p = offset / ps; p * ps < end; ++p) {
    const auto n = history_->find(hs, name, p, seen_counter_, st.change_counter, page);
    if (!n) continue;
    std::fill(page.begin() + static_cast<std::ptrdiff_t>(*n), page.end(), std::byte{0});
    const std::uint64_t from = std::max(offset, p * ps);
    const std::uint64_t to = std::min(end, (p + 1) * ps);
    // Past the file's end in that state the page reads as zeros, which
    // the bytes copied hold.
    std::memcpy(out.data() + (from - offset), page.data() + (from - p * ps), to - from);
    got = std::max<std::size_t>(got, static_cast<std::size_t>(to - offset));
  }
  return got;
}

// Whether reads show an older state than the files hold: outside the
// commit lock's own work, when the counter has moved past this process's
// state. Fills `st`.
bool transaction_engine::reads_older_state(container_state& st) {
  if ((state_ != state::idle && state_ != state::active) || !history_) return false;
  st = read_container_state(*header_);
  return st.change_counter != seen_counter_;
}

std::uint64_t transaction_engine::size_as_seen(const std::string& name, std::uint64_t size) {
  container_state st;
  if (!reads_older_state(st)) return size;
  const auto old = history_->find_stat(read_history_state(*header_), name, seen_counter_,
                                       st.change_counter);
  return old ? old->size : size;
}

std::int64_t transaction_engine::mtime_as_seen(const std::string& name, std::int64_t mtime) {
  container_state st;
  if (!reads_older_state(st)) return mtime;
  const auto old = history_->find_stat(read_history_state(*header_), name, seen_counter_,
                                       st.change_counter);
  return old ? old->mtime_ns : mtime;
}

// The pages this commit will overwrite, as the files hold them now, for
// the desks whose caches show this state or an older one. Nobody else in
// the container: nothing is kept. When every other living desk reads a
// state at or past the active file's first record, the other file is
// needed by nobody and becomes the active one (page_history.h).
// REQUIRES the commit lock; frame_ gathered.
void transaction_engine::keep_older_pages(const container_state& st) {
  if (!history_) return;
  const auto slots = read_snapshot_slots(*header_);
  std::optional<std::uint64_t> oldest;  // of the other living desks' states
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i == slot_ || !slots[i]) continue;
    if (*slots[i] < st.change_counter &&
        header_->try_lock(lock_offsets::snapshot_slot_lock(i), 1, false)) {
      // Only a living desk's slot counts: its lock is held.
      header_->unlock(lock_offsets::snapshot_slot_lock(i), 1);
      write_snapshot_slot(*header_, i, std::nullopt);
      continue;
    }
    oldest = std::min(oldest.value_or(*slots[i]), *slots[i]);
  }
  if (!oldest) return;
  history_state hs = read_history_state(*header_);
  const std::uint64_t a = hs.active;
  if (hs.end[a] == 0 || *oldest >= hs.first[a]) {
    const std::uint64_t b = hs.end[a] == 0 ? a : 1 - a;
    hs.restart[b] = std::max(hs.restart[0], hs.restart[1]) + 1;
    hs.end[b] = 0;
    hs.first[b] = st.change_counter;
    hs.active = b;
  }
  older_pages_.clear();
  older_bytes_.clear();
  std::map<std::string, page_history::file_stat> stats;
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // into older_bytes_
  for (const auto& image : frame_.files) {
    const auto f = std::find_if(files_.begin(), files_.end(),
                                [&](const auto& x) { return x.name == image.name; });
    if (f == files_.end()) continue;
    vfs_file& file = f->pages->file();
    const std::uint64_t size = file.size();
    stats[image.name] = {size, fs_->mtime_ns(container_files::in(folder_, image.name))};
    std::vector<std::uint64_t> pages;
    for (const auto& p : image.pages)
      if (p.index * ps < size) pages.push_back(p.index);
    // A file cut shorter loses the pages past its new end.
    for (std::uint64_t p = image.final_size / ps; p * ps < size; ++p) pages.push_back(p);
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    for (const std::uint64_t p : pages) {
      const std::size_t at = older_bytes_.size();
      older_bytes_.resize(at + ps);
      const std::size_t n = file.read_at(p * ps, std::span(older_bytes_).subspan(at, ps));
      older_bytes_.resize(at + n);
      spans.emplace_back(at, n);
      older_pages_.push_back({image.name, p, {}});
    }
  }
  for (std::size_t i = 0; i < older_pages_.size(); ++i)
    older_pages_[i].bytes = std::span(older_bytes_).subspan(spans[i].first, spans[i].second);
  // In the header before the change counter moves and the files change; a
  // commit that fails after this has left a record of a state that is
  // still true, and the next one writes its own after it.
  history_->write(hs, st.change_counter, older_pages_, stats);
  write_history_state(*header_, hs);
}

}  // namespace balnex::store
