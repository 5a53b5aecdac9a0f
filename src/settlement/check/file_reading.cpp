/*
 * Reads a plain file into memory up to a limit, and sorts failures into missing and unreadable.
 * The type is checked on the opened descriptor, so it is the very file that is then read.
 */
#include "settlement/check/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace balnex::settlement::check {
namespace {

struct fd_closer {
  int fd;
  ~fd_closer() { ::close(fd); }
};

}  // namespace

file_read read_file_start(const std::filesystem::path& path, std::size_t limit) {
  // Non-blocking, so that a pipe given a fund file's name cannot hang the
  // window; a plain file reads the same either way.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return {errno == ENOENT || errno == ENOTDIR ? file_state::missing : file_state::unreadable, {}};
  // Closes the descriptor on every return below.
  const fd_closer closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {file_state::unreadable, {}};
  file_read out{file_state::read, {}};
  // Only spares reallocations; the loop, not this size, decides how much is read.
  if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) < limit)
    out.bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  while (out.bytes.size() < limit) {
    const std::size_t want = std::min(sizeof buffer, limit - out.bytes.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      // An interrupted read is tried again; other errors drop the bytes read so far.
      if (errno == EINTR) continue;
      return {file_state::unreadable, {}};
    }
    if (n == 0) break;
    out.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace balnex::settlement::check
