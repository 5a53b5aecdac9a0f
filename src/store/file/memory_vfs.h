// memory_vfs: an in-memory file system for tests of the engine.
//
// Behaves like the real vfs (files shared between handles, a removed file
// lives on while a handle holds it, locks that conflict between handles)
// and adds two things the real one cannot give:
//  - a hook called before every change (create, write, truncate, sync,
//    rename, remove, directory sync). A hook that throws stops the world at
//    that point: the change it announces does not happen;
//  - crash_image(): the file system as it would be found after a power
//    loss at this moment: every file holds what its last sync made durable
//    (its modification stamp too), and the folder entries are those of the
//    last sync_dir of their folder.
//
// Modification stamps come from a counter, so two changes never share one.
// Not thread-safe, except for locks: lock_waiting waits (up to its limit)
// until a conflicting lock goes, which another thread may release, as
// another process would.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/file/vfs.h"

namespace balnex::store {

enum class vfs_op { create, write, truncate, sync, rename, remove, sync_dir };

struct vfs_event {
  vfs_op op;
  std::filesystem::path path;  // the file (for rename: the source; sync_dir: the folder)
  std::filesystem::path to;    // rename only
  std::uint64_t offset = 0;    // write: where; truncate: the new size
  std::uint64_t length = 0;    // write: how many bytes
};

class memory_vfs final : public vfs {
 public:
  memory_vfs();
  ~memory_vfs() override;

  std::unique_ptr<vfs_file> open(const std::filesystem::path& path, open_mode mode) override;
  std::unique_ptr<vfs_file> create(const std::filesystem::path& path) override;
  bool exists(const std::filesystem::path& path) override;
  void remove(const std::filesystem::path& path) override;
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void sync_dir(const std::filesystem::path& folder) override;
  std::int64_t mtime_ns(const std::filesystem::path& path) override;
  // Folders exist here only as the folders of files.
  std::vector<folder_entry> list_folder(const std::filesystem::path& folder) override;

  // Called before every change; pass an empty function to remove it.
  void set_hook(std::function<void(const vfs_event&)> hook);

  // Test helpers: whole-file access without going through a handle, no hook
  // called. put_file makes the file durable at once (entry and contents).
  void put_file(const std::filesystem::path& path, std::vector<std::byte> bytes);
  std::vector<std::byte> file_bytes(
      const std::filesystem::path& path) const;     // throws when missing
  std::vector<std::filesystem::path> list() const;  // every path, sorted

  // A new file system holding only what a power loss now would leave.
  std::unique_ptr<memory_vfs> crash_image() const;

  struct node;        // one file's contents, shared by its handles
  struct lock_table;  // guards every node's locks; tells waiters of releases

 private:
  friend class memory_file;
  std::shared_ptr<node> find(const std::filesystem::path& path) const;
  void notify(const vfs_event& event);

  std::map<std::filesystem::path, std::shared_ptr<node>> entries_;
  std::map<std::filesystem::path, std::shared_ptr<node>> durable_entries_;
  std::function<void(const vfs_event&)> hook_;
  std::int64_t clock_ = 0;
  std::shared_ptr<lock_table> locks_;
};

}  // namespace balnex::store
