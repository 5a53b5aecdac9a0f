#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/temp_files.h"

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

// Writes are handed to the disk in pieces of this size while the file
// grows, so the closing fsync waits only for the last piece.
constexpr std::size_t hint_piece = std::size_t{4} << 20;

// Enough fresh names that only a folder where something keeps taking our
// names runs out of them.
constexpr int name_attempts = 100;

fs::path folder_of(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// The folder's entry for the renamed file reaches the disk. Some file
// systems cannot sync a folder (EINVAL); a folder that cannot be opened
// for reading cannot be synced either, and the rename itself stands.
int sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

atomic_file::atomic_file(fs::path target, mode_t mode) : target_(std::move(target)) {
  const fs::path folder = folder_of(target_);
  for (int attempt = 0; attempt < name_attempts; ++attempt) {
    temp_ = folder / ("." + target_.filename().string() + RANDOMFILE() + ".part");
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int error = errno;
    temp_.clear();  // not ours: nothing to remove
    fail(error);
  }
}

atomic_file::~atomic_file() {
  if (committed_ || temp_.empty()) return;
  if (fd_ >= 0) ::close(fd_);
  ::unlink(temp_.c_str());  // the temporary file only; the error itself travels on
}

void atomic_file::fail(int error) const {
  throw fs::filesystem_error("cannot write", target_,
                             std::error_code(error, std::generic_category()));
}

void atomic_file::write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  written_ += bytes.size();
#ifdef __linux__
  // Only a hint: the fsync of commit() makes the file durable.
  if (written_ - hinted_ >= hint_piece) {
    (void)::sync_file_range(fd_, static_cast<off_t>(hinted_),
                            static_cast<off_t>(written_ - hinted_), SYNC_FILE_RANGE_WRITE);
    hinted_ = written_;
  }
#endif
}

void atomic_file::commit() {
  if (::fsync(fd_) != 0) fail(errno);
  if (::close(std::exchange(fd_, -1)) != 0) fail(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
  committed_ = true;
  if (const int error = sync_folder(folder_of(target_))) fail(error);
}

void write_file_atomically(const fs::path& target, std::string_view bytes, mode_t mode) {
  atomic_file file(target, mode);
  file.write(bytes);
  file.commit();
}

}  // namespace balnex::platform
