// recording_vfs: a vfs over a memory_vfs that remembers every write and
// truncate not yet made durable by a sync, with its bytes, so that a power
// loss can be simulated in two ways:
//  - crash_image(nullptr): only what was synced survives (memory_vfs's own
//    crash image);
//  - crash_image(&rng): on top of that, each unsynced change of each file
//    is, at random and in order, lost, kept, or (writes) kept only in part,
//    cut at a 512-byte sector, as a disk may do with writes it had not yet
//    promised to keep.
#pragma once

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "store/file/memory_vfs.h"

namespace balnex::store::testing {

class recording_vfs final : public vfs {
 public:
  explicit recording_vfs(memory_vfs& inner) : inner_(&inner) {}

  std::unique_ptr<vfs_file> open(const std::filesystem::path& path, open_mode mode) override;
  std::unique_ptr<vfs_file> create(const std::filesystem::path& path) override;
  bool exists(const std::filesystem::path& path) override { return inner_->exists(path); }
  void remove(const std::filesystem::path& path) override;
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void sync_dir(const std::filesystem::path& folder) override { inner_->sync_dir(folder); }
  std::int64_t mtime_ns(const std::filesystem::path& path) override {
    return inner_->mtime_ns(path);
  }
  std::vector<folder_entry> list_folder(const std::filesystem::path& folder) override {
    return inner_->list_folder(folder);
  }

  std::unique_ptr<memory_vfs> crash_image(std::mt19937* rng) const;

  struct change {
    bool truncate = false;
    std::uint64_t offset = 0;  // truncate: the new size
    std::vector<std::byte> data;
  };

 private:
  friend class recording_file;
  std::unique_ptr<vfs_file> wrap(std::unique_ptr<vfs_file> f, const std::filesystem::path& path);

  memory_vfs* inner_;
  std::map<std::filesystem::path, std::vector<change>> unsynced_;
};

// A fresh file system holding the files of `from`, every one durable.
std::unique_ptr<memory_vfs> durable_copy(const memory_vfs& from);

}  // namespace balnex::store::testing
