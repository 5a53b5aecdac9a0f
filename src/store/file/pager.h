// pager: a cached, page-wise view of one file with changes held in memory.
//
// Tables and index files do all their I/O through a pager. Writes change
// cached pages only; flush() writes them to the file. Until then the file
// on disk is untouched, so discard() undoes everything since the last flush
// (rollback), and dirty_pages() lets the transaction journal copy the new
// page images before they are written (commit). Clean pages are cached up to
// a limit and evicted least recently used first; dirty pages stay until
// flush() or discard(). A journal that writes dirty_pages() and then sets
// the file's length to size() reproduces exactly what flush() would write.
//
// Not thread-safe; one pager per open file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "store/file/vfs.h"

namespace balnex::store {

class pager {
 public:
  static constexpr std::size_t page_size = 4096;

  explicit pager(std::unique_ptr<vfs_file> file, std::size_t cache_pages = 16384);
  ~pager();
  pager(const pager&) = delete;
  pager& operator=(const pager&) = delete;

  // Logical size: the file's size with every unflushed write and truncate.
  std::uint64_t size() const;

  // Reads out.size() bytes at offset; throws store_error when the range
  // goes past size().
  void read(std::uint64_t offset, std::span<std::byte> out);
  // read() for a long sequential pass: cached pages are copied, the rest
  // is read from the file straight into `out` without entering the cache,
  // so a pass over a table larger than the cache neither evicts the pages
  // in use nor reads each page twice.
  void read_through(std::uint64_t offset, std::span<std::byte> out);
  // Writes data at offset, growing the logical size when it ends past it.
  // A gap between the old size and offset reads as zeros.
  void write(std::uint64_t offset, std::span<const std::byte> data);
  void truncate(std::uint64_t new_size);

  // Zero-copy access for hot paths. When [offset, offset + length) lies
  // inside one page and within size(), returns it inside the cached page;
  // otherwise an empty span (use read()/write()). The span is valid until
  // the next call on this pager. view_for_write marks the page dirty.
  std::span<const std::byte> view(std::uint64_t offset, std::size_t length);
  std::span<std::byte> view_for_write(std::uint64_t offset, std::size_t length);

  struct dirty_page {
    std::uint64_t index;                // page number: offset / page_size
    std::span<const std::byte> bytes;   // page_size bytes, or fewer for the last page
  };
  // The pages changed since the last flush, in page order, clipped to size().
  // The spans stay valid until the next write, flush or discard.
  std::vector<dirty_page> dirty_pages() const;
  bool dirty() const;

  // Writes every dirty page and sets the file's size to size(); no sync.
  // With first_page_last, page 0 (a file's header) is written after every
  // other page, so that a process killed in the middle leaves the old
  // header over the new pages, never a new header over old pages.
  void flush(bool first_page_last = false);
  // Syncs the file (after flush()).
  void sync();
  // Forgets every change since the last flush.
  void discard();
  // Forgets every cached page (the file changed under us).
  void invalidate();
  // Another process changed these pages of the file, and perhaps its size:
  // forgets them (and any page past the file's new end), keeps every other
  // cached page, and takes the file's size anew. REQUIRES no unflushed
  // change (after discard()).
  void invalidate(std::span<const std::uint64_t> pages);

  vfs_file& file();

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
};

}  // namespace balnex::store
