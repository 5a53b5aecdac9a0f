// file_reading: the low-level reading of a chosen fund file, telling a
// missing file from one that cannot be read. Reading never changes the
// file. Qt-free.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>

namespace balnex::settlement::check {

enum class file_state { read, missing, unreadable };

struct file_read {
  file_state state = file_state::missing;
  std::string bytes;  // when read: the file's first bytes, up to the limit
};

// Missing: nothing stands under the path (or a link to nothing). Unreadable:
// something does, but it cannot be opened or read, or it is not a plain
// file (a folder, a device or a pipe, which is never waited on).
file_read read_file_start(const std::filesystem::path& path,
                          std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace balnex::settlement::check
