// page_history: the container's page history (balnex.ph0 and balnex.ph1):
// the pages a commit overwrote in the table and index files, as they were
// before it, so that a desk whose caches show an older state reads that
// state still (snapshot_vfs.h says who writes and reads it, and when).
//
// A record holds the pages of one commit, as the files were in state s
// (the change counter before the commit); the committer writes it, under
// the commit lock, before the commit writes the files. Records go to the
// active one of two files, each carrying the restart number of its file
// (history_state in the container header). When every living desk reads a
// state at or past the first record of the active file, nobody needs the
// other file any more: it becomes the active one, is written again from
// its beginning with a new restart number (what lies past the new records
// belongs to its older restart and does not count), and the files stay as
// long as the slowest desk lags behind, instead of growing all day.
// Nothing is synced: the history serves desks that are running, and a
// power loss ends them all. The layout is in docs/container-format.md.
//
// Not thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/container/container_header.h"
#include "store/file/vfs.h"

namespace balnex::store {

namespace page_history_format {
inline constexpr std::uint32_t magic = 0x48505842;  // "BXPH" little-endian
inline constexpr std::size_t record_header = 32;
// u32 magic, u32 length (whole record), u64 restart, u64 state, u32
// entries, u32 length of the directory; then the directory, each entry
// u16 name length, the name, u32 page number, u16 byte count, u32 offset of
// its bytes in the record; then the bytes. An entry whose page number is
// stat_page holds the file's size (u64) and modification stamp (i64) in
// that state instead of a page.
inline constexpr std::uint32_t stat_page = 0xFFFFFFFF;
}  // namespace page_history_format

class page_history {
 public:
  struct page {
    std::string file;  // the file's name in the journal
    std::uint64_t index = 0;
    std::span<const std::byte> bytes;  // up to a page; fewer at a file's end
  };
  struct file_stat {
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
  };
  using changed_pages = std::map<std::string, std::vector<std::uint64_t>>;

  // Opens the two history files of the container in `folder`, creating
  // them when they are missing.
  page_history(vfs& fs, const std::filesystem::path& folder);

  // ---- The committer's side (under the commit lock) ----
  // Writes the pages as they are in state `state`, and each file's size
  // and stamp, into the active file at its end; no sync. Moves `hs.end`
  // on (the caller writes `hs` into the header before the files change).
  void write(history_state& hs, std::uint64_t state, std::span<const page> pages,
             const std::map<std::string, file_stat>& stats);

  // ---- A reader's side ----
  // The bytes the page `index` of `file` had in state `since`, when a
  // record of a state from `since` on (up to `until`, excluded) holds the
  // page: how many it holds (the rest of a page was past the file's end),
  // or nullopt when none does and the file's bytes are those of `since`.
  // `out` is a page long.
  std::optional<std::size_t> find(const history_state& hs, const std::string& file,
                                  std::uint64_t index, std::uint64_t since, std::uint64_t until,
                                  std::span<std::byte> out);
  // The size and stamp `file` had in state `since`, as find() tells pages.
  std::optional<file_stat> find_stat(const history_state& hs, const std::string& file,
                                     std::uint64_t since, std::uint64_t until);
  // The pages of each file that the commits from state `since` to `until`
  // overwrote; nullopt unless a record of every one of those states is
  // there (a commit that kept no history, an index built anew).
  std::optional<changed_pages> changed_since(const history_state& hs, std::uint64_t since,
                                             std::uint64_t until);

 private:
  struct older {
    std::uint64_t state;
    std::uint64_t at;
    std::uint16_t count;
  };
  // One of the two files and what has been read of it: its restart, how
  // far, and where each page's older bytes are.
  struct part {
    std::unique_ptr<vfs_file> file;
    std::uint64_t restart = 0;
    std::uint64_t end = 0;
    std::uint64_t until = 0;  // states below this are all read
    std::map<std::pair<std::string, std::uint64_t>, std::vector<older>> pages;
    std::map<std::uint64_t, changed_pages> by_state;  // the pages each state's record holds
  };
  void scan(part& p, std::uint64_t restart, std::uint64_t until);
  // The first record of a state in [since, until) that holds the page, in
  // either file.
  std::optional<std::pair<part*, older>> first_holding(const history_state& hs,
                                                       const std::string& file,
                                                       std::uint64_t index, std::uint64_t since,
                                                       std::uint64_t until);

  std::array<part, 2> parts_;
  std::vector<std::byte> buffer_;
};

}  // namespace balnex::store
