// The engine's window on the operating system: files, byte-range locks and
// directory entries, behind one interface.
//
// Every read, write, sync and lock of the table engine goes through a vfs,
// so tests can run on an in-memory file system and inject faults at every
// write and sync point. posix_vfs() is the real one; memory_vfs is the test
// one (see memory_vfs.h). Failures the caller cannot prevent (disk full, I/O
// error) throw store_error; a refused lock is a normal false result, and a
// lock the file system cannot give at all throws lock_unsupported.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace balnex::store {

// An unexpected failure of the engine (I/O error, corrupt file) with the
// path and the operation in its message.
class store_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file system refused a byte-range lock for another reason than a
// holder: the folder (a network share, as mounted) does not provide the
// locks the engine rests on. docs/file-share.md.
class lock_unsupported : public store_error {
 public:
  lock_unsupported(std::filesystem::path where, const std::string& why)
      : store_error(where.string() + ": " + why), where_(std::move(where)), why_(why) {}
  // The file or folder, and what is wrong with its locks.
  const std::filesystem::path& where() const { return where_; }
  const std::string& why() const { return why_; }

 private:
  std::filesystem::path where_;
  std::string why_;
};

// Another process kept the container's commit lock for longer than the
// wait allows (transaction_options::commit_lock_wait): nothing was done,
// and the same call may be tried again.
class store_busy : public store_error {
 public:
  using store_error::store_error;
};

enum class open_mode { read_only, read_write };

// One entry of a folder listing.
struct folder_entry {
  std::string name;  // the name as the folder holds it, without the folder
  bool folder = false;
};

class vfs_file {
 public:
  virtual ~vfs_file() = default;
  // Reads up to buf.size() bytes at offset; returns the count read (less
  // only at end of file).
  virtual std::size_t read_at(std::uint64_t offset, std::span<std::byte> buf) = 0;
  virtual void write_at(std::uint64_t offset, std::span<const std::byte> data) = 0;
  virtual std::uint64_t size() = 0;
  virtual void truncate(std::uint64_t size) = 0;
  // Makes every completed write durable.
  virtual void sync() = 0;
  // Single attempt, never waits. Locks belong to this open file, not to the
  // process, so closing another handle of the same file keeps them.
  [[nodiscard]] virtual bool try_lock(std::uint64_t offset, std::uint64_t length, bool exclusive) = 0;
  // Waits in the system's queue of waiters until the lock is granted (true)
  // or `limit` has passed (false: this call has then taken no lock). Only
  // the engine's own short locks wait (lock_offsets.h); every lock the
  // program's users see is a try_lock.
  [[nodiscard]] virtual bool lock_waiting(std::uint64_t offset, std::uint64_t length,
                                          bool exclusive, std::chrono::milliseconds limit) = 0;
  virtual void unlock(std::uint64_t offset, std::uint64_t length) = 0;
};

// A file that passes every call to another; wrappers that watch or change
// a few calls (a snapshot's reads, a test's record of writes) override
// those only.
class forwarding_file : public vfs_file {
 public:
  explicit forwarding_file(std::unique_ptr<vfs_file> inner) : inner_(std::move(inner)) {}
  std::size_t read_at(std::uint64_t offset, std::span<std::byte> buf) override {
    return inner_->read_at(offset, buf);
  }
  void write_at(std::uint64_t offset, std::span<const std::byte> data) override {
    inner_->write_at(offset, data);
  }
  std::uint64_t size() override { return inner_->size(); }
  void truncate(std::uint64_t size) override { inner_->truncate(size); }
  void sync() override { inner_->sync(); }
  [[nodiscard]] bool try_lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    return inner_->try_lock(offset, length, exclusive);
  }
  [[nodiscard]] bool lock_waiting(std::uint64_t offset, std::uint64_t length, bool exclusive,
                                  std::chrono::milliseconds limit) override {
    return inner_->lock_waiting(offset, length, exclusive, limit);
  }
  void unlock(std::uint64_t offset, std::uint64_t length) override {
    inner_->unlock(offset, length);
  }

 protected:
  vfs_file& inner() { return *inner_; }

 private:
  std::unique_ptr<vfs_file> inner_;
};

class vfs {
 public:
  virtual ~vfs() = default;
  // Throws store_error when the file does not exist or cannot be opened.
  virtual std::unique_ptr<vfs_file> open(const std::filesystem::path& path, open_mode mode) = 0;
  // Creates the file, or empties it when it exists.
  virtual std::unique_ptr<vfs_file> create(const std::filesystem::path& path) = 0;
  virtual bool exists(const std::filesystem::path& path) = 0;
  virtual void remove(const std::filesystem::path& path) = 0;  // no error when missing
  // Replaces `to` atomically when it exists.
  virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Makes the directory entries of the folder durable (after create/rename).
  virtual void sync_dir(const std::filesystem::path& folder) = 0;
  // Modification stamp in nanoseconds; 0 when the file does not exist.
  virtual std::int64_t mtime_ns(const std::filesystem::path& path) = 0;
  // The files and folders directly in `folder`, in no particular order;
  // empty when it does not exist or is not a folder. Lets the engine find
  // names without regard to letter case. A vfs that cannot list throws.
  virtual std::vector<folder_entry> list_folder(const std::filesystem::path& folder);
  // What the file system under `folder` is known not to give that several
  // processes sharing it need (locks that reach every computer, caches
  // that show the others' writes; share_mounts.h), in words; nullopt when
  // nothing is known against it. The real vfs reads the system's mounts.
  virtual std::optional<std::string> sharing_problem(const std::filesystem::path& folder);
};

// The real file system of this machine.
vfs& posix_vfs();

}  // namespace balnex::store
