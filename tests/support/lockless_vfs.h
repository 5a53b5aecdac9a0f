// lockless_vfs: a file system over another whose byte-range locks fail the
// way a share's can: refused by the system (a share mounted without its
// lock service), or granted to everyone (locks that do not hold between
// computers). For the tests of the check that refuses such a folder at
// start (store/file/lock_probe.h). Header only, shared by the test
// programs of every layer.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "store/file/vfs.h"

namespace balnex::testing {

class lockless_vfs final : public store::vfs {
 public:
  enum class locks { refused_by_the_system, not_enforced };
  lockless_vfs(store::vfs& base, locks how) : base_(base), how_(how) {}
  std::unique_ptr<store::vfs_file> open(const std::filesystem::path& p,
                                        store::open_mode m) override {
    return std::make_unique<file>(base_.open(p, m), how_, p);
  }
  std::unique_ptr<store::vfs_file> create(const std::filesystem::path& p) override {
    return std::make_unique<file>(base_.create(p), how_, p);
  }
  bool exists(const std::filesystem::path& p) override { return base_.exists(p); }
  void remove(const std::filesystem::path& p) override { base_.remove(p); }
  void rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
    base_.rename(a, b);
  }
  void sync_dir(const std::filesystem::path& f) override { base_.sync_dir(f); }
  std::int64_t mtime_ns(const std::filesystem::path& p) override { return base_.mtime_ns(p); }
  std::vector<store::folder_entry> list_folder(const std::filesystem::path& f) override {
    return base_.list_folder(f);
  }

 private:
  class file final : public store::forwarding_file {
   public:
    file(std::unique_ptr<store::vfs_file> f, locks how, std::filesystem::path p)
        : forwarding_file(std::move(f)), how_(how), path_(std::move(p)) {}
    bool try_lock(std::uint64_t, std::uint64_t, bool) override { return grant(); }
    bool lock_waiting(std::uint64_t, std::uint64_t, bool, std::chrono::milliseconds) override {
      return grant();
    }
    void unlock(std::uint64_t, std::uint64_t) override {}

   private:
    bool grant() {
      if (how_ == locks::refused_by_the_system)
        throw store::lock_unsupported(path_, "lock: No locks available");
      return true;
    }
    locks how_;
    std::filesystem::path path_;
  };
  store::vfs& base_;
  locks how_;
};

}  // namespace balnex::testing
