// Design notes of the pager.
//
// Sizes. file_size is the size of the file as of the last flush (or open).
// size is the logical size with every unflushed write and truncate.
// backing is the prefix of the file whose bytes are still the current
// contents: min(file_size, the smallest size since the last flush). A page
// is loaded from the file up to backing; the rest of it reads as zeros.
//
// Invariants:
//  1. A clean cached page equals the file's bytes up to backing and zeros
//     after it, so a clean page never needs writing.
//  2. Cached bytes beyond size are zero, so growing the file exposes zeros.
//  3. Every byte in [backing, size) lies in a dirty page. Hence writing the
//     dirty pages and then setting the file's length to size reproduces the
//     logical contents exactly: this is what flush() does and what a journal
//     replaying dirty_pages() plus size() does.
//  4. Dirty pages are never evicted; clean pages are kept in an LRU list
//     capped at cache_pages.
//  5. dirty_list holds the number of every dirty page (and may hold numbers
//     of pages that were dirty once and are gone or clean now), so that a
//     commit finds its few dirty pages without walking the whole cache.
#include "store/file/pager.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>

namespace balnex::store {

namespace {
constexpr std::size_t ps = pager::page_size;
constexpr std::size_t max_read_ahead = 16;  // pages read in one call on a sequential scan
constexpr std::size_t max_write_run = 256;  // pages written in one call by flush
constexpr std::size_t max_spare = 64;
}  // namespace

struct pager::impl {
  struct page {
    std::unique_ptr<std::byte[]> bytes;
    bool dirty = false;
    std::list<std::uint64_t>::iterator lru;  // valid while clean
  };

  std::unique_ptr<vfs_file> file;
  std::size_t cache_pages;
  std::uint64_t file_size = 0;
  std::uint64_t size = 0;
  std::uint64_t backing = 0;
  std::unordered_map<std::uint64_t, page> pages;
  std::list<std::uint64_t> lru;  // clean pages, most recent first
  std::size_t dirty_count = 0;
  std::vector<std::uint64_t> dirty_list;  // invariant 5
  // Two-entry shortcut past the hash map: runs of accesses on one page,
  // and an append that writes both the last page and the header page.
  struct recent_page {
    std::uint64_t index = UINT64_MAX;
    page* p = nullptr;
  };
  recent_page recent[2];
  unsigned older = 0;  // the entry a new page replaces
  std::uint64_t last_miss = UINT64_MAX;
  std::vector<std::byte> buffer;                    // read-ahead and write coalescing
  std::vector<std::unique_ptr<std::byte[]>> spare;  // buffers of evicted pages, for reuse

  impl(std::unique_ptr<vfs_file> f, std::size_t cache)
      : file(std::move(f)), cache_pages(std::max<std::size_t>(cache, 1)) {
    file_size = size = backing = file->size();
  }

  void require_inside(std::uint64_t offset, std::size_t length) const {
    if (offset > size || length > size - offset)
      throw store_error("pager: read of " + std::to_string(length) + " bytes at " +
                        std::to_string(offset) + " past the end (" + std::to_string(size) + ")");
  }

  void forget_shortcut() { recent[0] = recent[1] = {}; }
  void forget_shortcut(std::uint64_t idx) {
    for (recent_page& r : recent)
      if (r.index == idx) r = {};
  }

  void evict() {
    while (lru.size() > cache_pages) {
      std::uint64_t idx = lru.back();
      lru.pop_back();
      forget_shortcut(idx);
      auto it = pages.find(idx);
      if (spare.size() < max_spare) spare.push_back(std::move(it->second.bytes));
      pages.erase(it);
    }
  }

  // Reads pages [first, first + count) from the file into `out`, zeros
  // beyond backing.
  void load(std::uint64_t first, std::size_t count, std::byte* out) {
    std::size_t bytes = count * ps;
    std::uint64_t start = first * ps;
    std::size_t got = 0;
    if (start < backing) {
      std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, backing - start));
      got = file->read_at(start, std::span<std::byte>(out, want));
    }
    std::memset(out + got, 0, bytes - got);
  }

  page& insert_clean(std::uint64_t idx, const std::byte* src) {
    page p;
    if (spare.empty()) {
      p.bytes = std::make_unique<std::byte[]>(ps);
    } else {
      p.bytes = std::move(spare.back());
      spare.pop_back();
    }
    std::memcpy(p.bytes.get(), src, ps);
    lru.push_front(idx);
    p.lru = lru.begin();
    return pages.emplace(idx, std::move(p)).first->second;
  }

  page& fetch(std::uint64_t idx) {
    if (idx == recent[0].index) {
      older = 1;
      return *recent[0].p;
    }
    if (idx == recent[1].index) {
      older = 0;
      return *recent[1].p;
    }
    auto it = pages.find(idx);
    page* p;
    if (it != pages.end()) {
      p = &it->second;
      if (!p->dirty) lru.splice(lru.begin(), lru, p->lru);
    } else {
      // A sequential scan reads several pages at once; a random access one.
      std::size_t run = 1;
      if (idx == last_miss + 1) {
        std::size_t limit = std::min(max_read_ahead, std::max<std::size_t>(cache_pages / 4, 1));
        while (run < limit && (idx + run) * ps < backing && !pages.contains(idx + run)) ++run;
      }
      buffer.resize(run * ps);
      load(idx, run, buffer.data());
      for (std::size_t k = run; k-- > 1;) insert_clean(idx + k, buffer.data() + k * ps);
      p = &insert_clean(idx, buffer.data());
      last_miss = idx + run - 1;
      evict();  // forgets the shortcut of every page it drops
    }
    recent[older] = {idx, p};
    older ^= 1;
    return *p;
  }

  void make_dirty(page& p, std::uint64_t idx) {
    if (p.dirty) return;
    lru.erase(p.lru);
    p.dirty = true;
    ++dirty_count;
    dirty_list.push_back(idx);
  }

  // Invariant 3: the pages that newly come into the logical file are dirty.
  void grow(std::uint64_t new_size) {
    if (new_size <= size) return;
    for (std::uint64_t idx = size / ps; idx * ps < new_size; ++idx) make_dirty(fetch(idx), idx);
    size = new_size;
  }
};

pager::pager(std::unique_ptr<vfs_file> file, std::size_t cache_pages)
    : impl_(std::make_unique<impl>(std::move(file), cache_pages)) {}

pager::~pager() = default;

std::uint64_t pager::size() const { return impl_->size; }

void pager::read(std::uint64_t offset, std::span<std::byte> out) {
  auto& m = *impl_;
  m.require_inside(offset, out.size());
  std::size_t done = 0;
  while (done < out.size()) {
    std::uint64_t pos = offset + done;
    std::size_t in_page = pos % ps;
    std::size_t n = std::min(out.size() - done, ps - in_page);
    std::memcpy(out.data() + done, m.fetch(pos / ps).bytes.get() + in_page, n);
    done += n;
  }
}

void pager::read_through(std::uint64_t offset, std::span<std::byte> out) {
  auto& m = *impl_;
  m.require_inside(offset, out.size());
  const std::uint64_t end = offset + out.size();
  std::uint64_t pos = offset;
  while (pos < end) {
    const std::uint64_t idx = pos / ps;
    if (auto it = m.pages.find(idx); it != m.pages.end()) {
      const std::size_t in_page = pos % ps;
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(end - pos, ps - in_page));
      std::memcpy(out.data() + (pos - offset), it->second.bytes.get() + in_page, n);
      pos += n;
      continue;
    }
    // A run of pages not in the cache: their bytes are the file's up to
    // backing and zeros after it (invariants 1 and 3).
    std::uint64_t run_end = (idx + 1) * ps;
    while (run_end < end && !m.pages.contains(run_end / ps)) run_end += ps;
    run_end = std::min(run_end, end);
    std::byte* dst = out.data() + (pos - offset);
    std::size_t got = 0;
    if (pos < m.backing) {
      const auto want = static_cast<std::size_t>(std::min(run_end, m.backing) - pos);
      got = m.file->read_at(pos, std::span<std::byte>(dst, want));
    }
    std::memset(dst + got, 0, static_cast<std::size_t>(run_end - pos) - got);
    pos = run_end;
  }
}

void pager::write(std::uint64_t offset, std::span<const std::byte> data) {
  auto& m = *impl_;
  std::uint64_t end = offset + data.size();
  if (end > m.size) m.grow(end);
  std::size_t done = 0;
  while (done < data.size()) {
    std::uint64_t pos = offset + done;
    std::size_t in_page = pos % ps;
    std::size_t n = std::min(data.size() - done, ps - in_page);
    auto& p = m.fetch(pos / ps);
    m.make_dirty(p, pos / ps);
    std::memcpy(p.bytes.get() + in_page, data.data() + done, n);
    done += n;
  }
}

void pager::truncate(std::uint64_t new_size) {
  auto& m = *impl_;
  if (new_size >= m.size) {
    m.grow(new_size);
    return;
  }
  m.forget_shortcut();
  for (auto it = m.pages.begin(); it != m.pages.end();) {
    std::uint64_t start = it->first * ps;
    auto& p = it->second;
    bool drop = start >= new_size || !p.dirty;  // a clean straddling page reloads from backing
    if (start < new_size && start + ps > new_size && p.dirty) {
      std::memset(p.bytes.get() + (new_size - start), 0, start + ps - new_size);  // invariant 2
    }
    if (drop && start + ps > new_size) {
      if (p.dirty)
        --m.dirty_count;
      else
        m.lru.erase(p.lru);
      it = m.pages.erase(it);
    } else {
      ++it;
    }
  }
  m.size = new_size;
  m.backing = std::min(m.backing, new_size);
}

std::span<const std::byte> pager::view(std::uint64_t offset, std::size_t length) {
  auto& m = *impl_;
  if (length == 0 || offset > m.size || length > m.size - offset) return {};
  std::size_t in_page = offset % ps;
  if (in_page + length > ps) return {};
  return {m.fetch(offset / ps).bytes.get() + in_page, length};
}

std::span<std::byte> pager::view_for_write(std::uint64_t offset, std::size_t length) {
  auto& m = *impl_;
  if (length == 0 || offset > m.size || length > m.size - offset) return {};
  std::size_t in_page = offset % ps;
  if (in_page + length > ps) return {};
  auto& p = m.fetch(offset / ps);
  m.make_dirty(p, offset / ps);
  return {p.bytes.get() + in_page, length};
}

std::vector<pager::dirty_page> pager::dirty_pages() const {
  const auto& m = *impl_;
  std::vector<dirty_page> out;
  out.reserve(m.dirty_count);
  std::vector<std::uint64_t> list = m.dirty_list;
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  for (std::uint64_t idx : list) {
    auto it = m.pages.find(idx);
    if (it == m.pages.end() || !it->second.dirty) continue;
    std::uint64_t start = idx * ps;
    if (start >= m.size) continue;
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(ps, m.size - start));
    out.push_back({idx, std::span<const std::byte>(it->second.bytes.get(), n)});
  }
  return out;
}

bool pager::dirty() const { return impl_->dirty_count > 0 || impl_->size != impl_->file_size; }

void pager::flush(bool first_page_last) {
  auto& m = *impl_;
  auto pages = dirty_pages();
  if (first_page_last && !pages.empty() && pages.front().index == 0)
    std::rotate(pages.begin(), pages.begin() + 1, pages.end());
  // Consecutive pages go out in one write.
  for (std::size_t i = 0; i < pages.size();) {
    std::size_t j = i + 1;
    while (j < pages.size() && j - i < max_write_run && pages[j].index == pages[j - 1].index + 1 &&
           pages[j - 1].bytes.size() == ps)
      ++j;
    std::uint64_t start = pages[i].index * ps;
    if (j == i + 1) {
      m.file->write_at(start, pages[i].bytes);
    } else {
      m.buffer.clear();
      for (std::size_t k = i; k < j; ++k)
        m.buffer.insert(m.buffer.end(), pages[k].bytes.begin(), pages[k].bytes.end());
      m.file->write_at(start, m.buffer);
    }
    std::uint64_t end =
        start + (pages[j - 1].index - pages[i].index) * ps + pages[j - 1].bytes.size();
    m.file_size = std::max(m.file_size, end);
    i = j;
  }
  if (m.file_size != m.size) {
    m.file->truncate(m.size);
    m.file_size = m.size;
  }
  for (std::uint64_t idx : m.dirty_list) {
    auto it = m.pages.find(idx);
    if (it == m.pages.end() || !it->second.dirty) continue;
    auto& p = it->second;
    p.dirty = false;
    m.lru.push_front(idx);
    p.lru = m.lru.begin();
  }
  m.dirty_list.clear();
  m.dirty_count = 0;
  m.backing = m.size;
  m.forget_shortcut();
  m.evict();
}

void pager::sync() { impl_->file->sync(); }

void pager::discard() {
  auto& m = *impl_;
  m.forget_shortcut();
  // The dirty pages are listed (invariant 5), so a discard costs what the
  // changes cost, not what the cache holds.
  for (const std::uint64_t idx : m.dirty_list) {
    auto it = m.pages.find(idx);
    if (it != m.pages.end() && it->second.dirty) m.pages.erase(it);
  }
  // Clean pages loaded while backing was short hold zeros where the file
  // still has data (invariant 1 with the old backing): they go too.
  if (m.backing < m.file_size) {
    const std::uint64_t end = std::max(m.file_size, m.size);
    for (std::uint64_t idx = m.backing / ps; idx * ps < end; ++idx) {
      auto it = m.pages.find(idx);
      if (it == m.pages.end()) continue;
      if (!it->second.dirty) m.lru.erase(it->second.lru);
      m.pages.erase(it);
    }
  }
  m.dirty_count = 0;
  m.dirty_list.clear();
  m.size = m.backing = m.file_size;
}

void pager::invalidate() {
  auto& m = *impl_;
  m.forget_shortcut();
  m.pages.clear();
  m.lru.clear();
  m.dirty_count = 0;
  m.dirty_list.clear();
  m.last_miss = UINT64_MAX;
  m.file_size = m.size = m.backing = m.file->size();
}

void pager::invalidate(std::span<const std::uint64_t> changed) {
  auto& m = *impl_;
  if (m.dirty_count > 0 || m.size != m.file_size)
    throw store_error("pager: pages refreshed with changes not flushed");
  m.forget_shortcut();
  m.last_miss = UINT64_MAX;
  const std::uint64_t size = m.file->size();
  auto drop = [&](std::unordered_map<std::uint64_t, impl::page>::iterator it) {
    m.lru.erase(it->second.lru);
    if (m.spare.size() < max_spare) m.spare.push_back(std::move(it->second.bytes));
    m.pages.erase(it);
  };
  for (const std::uint64_t idx : changed) {
    if (auto it = m.pages.find(idx); it != m.pages.end()) drop(it);
  }
  // A page that reached past the file's end held zeros there (invariant
  // 1): it is read again, as is anything past a shorter end.
  const std::uint64_t end = std::max(m.file_size, size);
  for (std::uint64_t idx = std::min(size, m.backing) / ps; idx * ps < end; ++idx) {
    if (auto it = m.pages.find(idx); it != m.pages.end()) drop(it);
  }
  m.file_size = m.size = m.backing = size;
}

vfs_file& pager::file() { return *impl_->file; }

}  // namespace balnex::store
