#include "settlement/fund_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "settlement/fund_file_format.h"
#include "store/table.h"

namespace balnex::settlement {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

class fd_guard {
 public:
  explicit fd_guard(int fd) : fd_(fd) {}
  fd_guard(const fd_guard&) = delete;
  fd_guard& operator=(const fd_guard&) = delete;
  ~fd_guard() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

std::size_t live_records(store::table& work_table) { return work_table.record_count(); }

std::string file_bytes(store::table& work_table, std::size_t first, std::size_t count) {
  const std::size_t length = work_table.layout().record_length() - 1;  // without the deletion flag
  if (length != header_record_length && length != data_record_length_382 &&
      length != data_record_length_400)
    throw std::invalid_argument("not a settlement work table: " + work_table.path().string());
  std::string out;
  std::size_t live = 0;
  const std::size_t end = count > SIZE_MAX - first ? SIZE_MAX : first + count;
  const std::uint32_t total = work_table.record_count_with_deleted();
  for (std::uint32_t recno = 1; recno <= total && live < end; ++recno) {
    const store::record_view r = work_table.record(recno);
    if (r.deleted()) continue;
    if (live++ < first) continue;
    out += r.bytes().substr(1);
    out += record_end;
  }
  out += file_end;
  return out;
}

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  fd_guard fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) fail("cannot create", temp);
  try {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("cannot write", temp);
      }
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) fail("cannot sync", temp);
    if (::close(fd.release()) != 0) fail("cannot close", temp);
    if (::rename(temp.c_str(), path.c_str()) != 0) fail("cannot rename to", path);
  } catch (...) {
    std::error_code ignored;  // the temporary file only; the error itself travels on
    std::filesystem::remove(temp, ignored);
    throw;
  }
}

}  // namespace balnex::settlement
