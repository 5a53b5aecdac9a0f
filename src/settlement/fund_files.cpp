#include "settlement/fund_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "settlement/fund_file_format.h"
#include "store/table/dbf_header.h"
#include "store/table/table.h"

namespace balnex::settlement {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

}  // namespace

std::size_t live_records(store::table& work_table) { return work_table.record_count(); }

namespace {

std::size_t checked_record_length(store::table& work_table) {
  const std::size_t length = work_table.layout().record_length() - 1;  // without the deletion flag
  if (length != header_record_length && length != data_record_length_382 &&
      length != data_record_length_400)
    throw std::invalid_argument("not a settlement work table: " + work_table.path().string());
  return length;
}

// Appends the file text of the live records [first, first + count) to
// `out`, handing it to `put` and starting afresh each time it holds
// `piece` bytes; ends with the file end byte, left in `out`. The records
// are read in blocks past the table's cache, so a month's work table
// larger than the cache costs no more per record than a small one.
template <typename Put>
void produce_file(store::table& work_table, std::size_t first, std::size_t count, std::size_t piece,
                  std::string& out, Put&& put) {
  const std::size_t length = checked_record_length(work_table);
  const std::size_t stored = length + 1;  // with the deletion flag
  const std::uint32_t total = work_table.record_count_with_deleted();
  out.reserve(std::min(piece, std::min<std::size_t>(total, count) * (length + record_end.size())) +
              length + record_end.size() + 1);
  constexpr std::uint32_t block_records = 4096;
  std::vector<char> block(std::min<std::uint32_t>(total, block_records) * stored);
  std::size_t live = 0;
  const std::size_t end = count > SIZE_MAX - first ? SIZE_MAX : first + count;
  for (std::uint32_t recno = 1; recno <= total && live < end;) {
    const std::uint32_t n = std::min(block_records, total - recno + 1);
    work_table.read_records(recno, n, block);
    for (std::uint32_t k = 0; k < n && live < end; ++k) {
      const char* record = block.data() + std::size_t{k} * stored;
      if (*record == store::dbf::deleted_mark) continue;
      if (live++ < first) continue;
      out.append(record + 1, length);
      out += record_end;
      if (out.size() >= piece) {
        put(out);
        out.clear();
      }
    }
    recno += n;
  }
  out += file_end;
}

// Writes pieces to a temporary file beside `path`, then syncs and renames
// it; on any failure the temporary file goes and the error travels on.
class atomic_file {
 public:
  explicit atomic_file(const std::filesystem::path& path) : path_(path), temp_(path) {
    temp_ += ".tmp";
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) fail("cannot create", temp_);
  }
  atomic_file(const atomic_file&) = delete;
  atomic_file& operator=(const atomic_file&) = delete;
  ~atomic_file() {
    if (committed_) return;
    if (fd_ >= 0) ::close(fd_);
    std::error_code ignored;  // the temporary file only; the error itself travels on
    std::filesystem::remove(temp_, ignored);
  }

  void write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("cannot write", temp_);
      }
      done += static_cast<std::size_t>(n);
    }
    written_ += bytes.size();
#ifdef __linux__
    // Hands what is written to the disk now, so the closing fsync waits
    // only for the last piece. Only a hint: the fsync makes it durable.
    if (written_ - started_ >= piece_size) {
      (void)::sync_file_range(fd_, static_cast<off_t>(started_),
                              static_cast<off_t>(written_ - started_), SYNC_FILE_RANGE_WRITE);
      started_ = written_;
    }
#endif
  }

  void commit() {
    if (::fsync(fd_) != 0) fail("cannot sync", temp_);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) fail("cannot close", temp_);
    if (::rename(temp_.c_str(), path_.c_str()) != 0) fail("cannot rename to", path_);
    committed_ = true;
  }

  static constexpr std::size_t piece_size = std::size_t{4} << 20;

 private:
  std::filesystem::path path_, temp_;
  int fd_ = -1;
  std::size_t written_ = 0, started_ = 0;
  bool committed_ = false;
};

}  // namespace

std::string file_bytes(store::table& work_table, std::size_t first, std::size_t count) {
  std::string out;
  produce_file(work_table, first, count, SIZE_MAX, out, [](const std::string&) {});
  return out;
}

void write_table_file(const std::filesystem::path& path, store::table& work_table,
                      std::size_t first, std::size_t count) {
  checked_record_length(work_table);  // before a file is made, as file_bytes
  atomic_file file(path);
  std::string rest;
  produce_file(work_table, first, count, atomic_file::piece_size, rest,
               [&](const std::string& piece) { file.write(piece); });
  file.write(rest);
  file.commit();
}

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  atomic_file file(path);
  for (std::size_t done = 0; done < bytes.size(); done += atomic_file::piece_size)
    file.write(bytes.substr(done, atomic_file::piece_size));
  file.commit();
}

}  // namespace balnex::settlement
