/*
 * Passes file operations on to the base vfs, with a check of the table's use in front of those
 * that create, remove or replace a file. share() enters each claim in shares_ under its normalized
 * path, and those operations look there first. A table held in this session must have one
 * exclusive share; a file not held here is claimed through its open byte for the length of the
 * call. The registry holds plain pointers, which each share's destructor takes out through
 * forget().
 */
#include "store/file/lock_vfs.h"

#include <algorithm>

#include "store/file/lock_offsets.h"

namespace balnex::store {

using namespace lock_offsets;

namespace {

// Makes "data/./a.dbf" and "data/a.dbf" one key; it works on the text alone and does not follow
// links.
std::filesystem::path key_of(const std::filesystem::path& p) { return p.lexically_normal(); }

}  // namespace

lock_vfs::lock_vfs(vfs& base) : base_(&base) {}

lock_vfs::~lock_vfs() {
  // A share that outlives its session must not call back into it.
  for (auto& [path, list] : shares_)
    for (table_share* s : list) s->owner_ = nullptr;
}

std::unique_ptr<table_share> lock_vfs::share(const std::filesystem::path& table, share_mode mode) {
  auto handle = base_->open(table, open_mode::read_write);
  // A refusal is an ordinary answer, given as null; a failure to open the file throws instead.
  if (!handle->try_lock(open_byte, 1, mode == share_mode::exclusive)) return nullptr;
  std::unique_ptr<table_share> s(new table_share(this, key_of(table), mode, std::move(handle)));
  shares_[s->path()].push_back(s.get());
  return s;
}

void lock_vfs::forget(const table_share* share) {
  auto it = shares_.find(share->path());
  if (it == shares_.end()) return;
  std::erase(it->second, share);
  // An empty list must not stay: exclusive_holder would take its size of 0 for shared use and
  // refuse.
  if (it->second.empty()) shares_.erase(it);
}

std::vector<table_share*>* lock_vfs::held(const std::filesystem::path& path) {
  auto it = shares_.find(key_of(path));
  return it == shares_.end() ? nullptr : &it->second;
}

void lock_vfs::refuse_shared(const std::filesystem::path& path, const char* what) {
  throw store_error(path.string() + ": cannot " + what +
                    ": the table is open for shared use, and that needs exclusive use");
}

// The caller must keep the returned handle until its operation is done, because closing it gives
// the open byte back. Null means that there was nothing to claim.
std::unique_ptr<vfs_file> lock_vfs::claim_unheld(const std::filesystem::path& path,
                                                 const char* what) {
  if (!base_->exists(path)) return nullptr;
  std::unique_ptr<vfs_file> f;
  try {
    f = base_->open(path, open_mode::read_write);
  } catch (const store_error&) {
    return nullptr;  // a file we cannot open for writing is no table anyone has open here
  }
  if (!f->try_lock(open_byte, 1, true))
    throw store_error(path.string() + ": cannot " + what + ": the file is in use");
  return f;
}

std::unique_ptr<vfs_file> lock_vfs::open(const std::filesystem::path& path, open_mode mode) {
  return base_->open(path, mode);
}

// Null means that no share is held here and the caller must claim the file itself; a returned
// holder already has the open byte.
table_share* lock_vfs::exclusive_holder(const std::filesystem::path& path, const char* what) {
  auto* list = held(path);
  if (!list) return nullptr;
  if (list->size() != 1 || !list->front()->exclusive()) refuse_shared(path, what);
  return list->front();
}

std::unique_ptr<vfs_file> lock_vfs::create(const std::filesystem::path& path) {
  std::unique_ptr<vfs_file> claim;
  // Claimed only without a holder: a second handle would conflict with the holder's own lock.
  if (!exclusive_holder(path, "create the file anew"))
    claim = claim_unheld(path, "create the file anew");
  return base_->create(path);
}

bool lock_vfs::exists(const std::filesystem::path& path) { return base_->exists(path); }

void lock_vfs::remove(const std::filesystem::path& path) {
  std::unique_ptr<vfs_file> claim;
  if (!exclusive_holder(path, "remove the file")) claim = claim_unheld(path, "remove the file");
  base_->remove(path);
}

void lock_vfs::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  auto drop_source = [&] {
    try {
      base_->remove(from);
    } catch (...) {
      // The refusal is what the caller must hear about; a temporary file
      // left behind is overwritten by the next attempt.
    }
  };
  table_share* holder = nullptr;
  std::unique_ptr<vfs_file> claim;
  try {
    // Every check and lock comes before the rename, so a refusal leaves the target as it was and
    // removes only the source.
    holder = exclusive_holder(to, "replace the table");
    if (holder)
      // The new file is locked before the rename makes it visible.
      claim = holder->lock_replacement(base_->open(from, open_mode::read_write));
    else
      claim = claim_unheld(to, "replace the file");
  } catch (...) {
    drop_source();
    throw;
  }
  base_->rename(from, to);
  // Reached only after a successful rename; if that throws, the share keeps its old handle and
  // locks.
  if (holder) holder->adopt(std::move(claim));
}

void lock_vfs::sync_dir(const std::filesystem::path& folder) { base_->sync_dir(folder); }

std::int64_t lock_vfs::mtime_ns(const std::filesystem::path& path) { return base_->mtime_ns(path); }

std::vector<folder_entry> lock_vfs::list_folder(const std::filesystem::path& folder) {
  return base_->list_folder(folder);
}

}  // namespace balnex::store
