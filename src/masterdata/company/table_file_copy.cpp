/*
 * Copies a file in chunks into a temporary file beside the target and renames it into place; a
 * table copy does this for the table first and then brings the index beside it into line.
 */
#include "masterdata/company/table_file_copy.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "store/index/index_path.h"

namespace balnex::masterdata {

void copy_file_whole(store::vfs& fs, const std::filesystem::path& from,
                     const std::filesystem::path& to) {
  constexpr std::uint64_t chunk = 1 << 20;
  auto in = fs.open(from, store::open_mode::read_only);
  std::filesystem::path temp = to;
  temp += ".tmp";
  {
    auto out = fs.create(temp);
    const std::uint64_t size = in->size();
    std::vector<std::byte> buffer(static_cast<std::size_t>(std::min(size, chunk)));
    // A file of 2,500,000 bytes goes in pieces of 1,048,576, 1,048,576 and 402,848; an empty one
    // skips the loop and still yields an empty target.
    for (std::uint64_t at = 0; at < size;) {
      const std::size_t want = static_cast<std::size_t>(std::min(chunk, size - at));
      const std::size_t got = in->read_at(at, std::span(buffer.data(), want));
      // Throwing here leaves the target untouched, since only the temporary file has been written.
      if (got != want)
        throw store::store_error(from.string() + ": the file ended while it was copied");
      out->write_at(at, std::span<const std::byte>(buffer.data(), got));
      at += got;
    }
    out->sync();
  }
  fs.rename(temp, to);
  fs.sync_dir(to.parent_path());
}

void copy_table_files(store::vfs& fs, const std::filesystem::path& from,
                      const std::filesystem::path& to) {
  copy_file_whole(fs, from, to);
  const std::filesystem::path from_index = store::index_path_for(fs, from);
  const std::filesystem::path to_index = store::index_path_for(fs, to);
  if (fs.exists(from_index))
    copy_file_whole(fs, from_index, to_index);
  else
    fs.remove(to_index);
}

}  // namespace balnex::masterdata
