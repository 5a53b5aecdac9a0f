/*
 * Keeps every file as a node held by shared_ptr and reached through two maps: entries_ for the
 * live names and durable_entries_ for the names a power loss would leave. Handles point at the
 * node, not the path, so they outlast a remove or rename. A change first goes through notify, then
 * alters the live bytes and takes a stamp from clock_. sync copies live bytes to the synced ones,
 * sync_dir copies names to the durable map, and crash_image joins those two halves. Locks sit in
 * the node, guarded by one mutex for the whole file system.
 */
#include "store/file/memory_vfs.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace balnex::store {

namespace {

// The map key is normalized as text only, so "a/./t" and "a/b/../t" both reach the entry "a/t";
// links and the current folder are not resolved.
std::filesystem::path key_of(const std::filesystem::path& path) { return path.lexically_normal(); }

struct lock_range {
  const void* owner;
  std::uint64_t offset;
  std::uint64_t length;  // 0: to the end of every possible file
  bool exclusive;

  // One past the last byte, so ranges are half open: offset 10 with length 5 ends at 15 and does
  // not overlap a range that starts at 15.
  std::uint64_t end() const { return length == 0 ? UINT64_MAX : offset + length; }
};

}  // namespace

struct memory_vfs::node {
  std::vector<std::byte> data;
  std::vector<std::byte> synced;  // what the last sync made durable
  std::int64_t mtime = 0;
  std::int64_t synced_mtime = 0;  // the modification stamp the last sync made durable
  std::vector<lock_range> locks;  // under the lock_table's mutex
};

struct memory_vfs::lock_table {
  std::mutex mutex;
  std::condition_variable released;
};

// Node and lock table are shared, so a handle keeps both alive by itself. owner_ is a plain
// reference: writing, truncating and syncing need the memory_vfs to be still there.
class memory_file final : public vfs_file {
 public:
  memory_file(memory_vfs& owner, std::filesystem::path path, std::shared_ptr<memory_vfs::node> n,
              bool writable)
      : owner_(owner),
        path_(std::move(path)),
        node_(std::move(n)),
        table_(owner.locks_),
        writable_(writable) {}

  ~memory_file() override {
    {
      std::lock_guard guard(table_->mutex);
      // Closing drops whatever locks the handle still has; its address is their owner mark, which
      // a later handle could reuse.
      std::erase_if(node_->locks, [this](const lock_range& l) { return l.owner == this; });
    }
    table_->released.notify_all();
  }

  std::size_t read_at(std::uint64_t offset, std::span<std::byte> buf) override {
    const auto& data = node_->data;
    // Reading at or past the end gives 0, and a read across it is cut short: 20 bytes at offset 90
    // of a 100-byte file return 10.
    if (offset >= data.size()) return 0;
    std::size_t n = std::min<std::uint64_t>(buf.size(), data.size() - offset);
    std::memcpy(buf.data(), data.data() + offset, n);
    return n;
  }

  void write_at(std::uint64_t offset, std::span<const std::byte> bytes) override {
    check_writable("write");
    // The hook runs before the bytes are touched, so one that throws leaves contents and stamp as
    // they were.
    owner_.notify({vfs_op::write, path_, {}, offset, bytes.size()});
    auto& data = node_->data;
    // A gap is filled with zeros: 4 bytes written at 20 into a 10-byte file make it 24 long, with
    // 10 to 19 zero.
    if (offset + bytes.size() > data.size()) data.resize(offset + bytes.size());
    if (!bytes.empty()) std::memcpy(data.data() + offset, bytes.data(), bytes.size());
    node_->mtime = ++owner_.clock_;
  }

  std::uint64_t size() override { return node_->data.size(); }

  void truncate(std::uint64_t new_size) override {
    check_writable("truncate");
    owner_.notify({vfs_op::truncate, path_, {}, new_size, 0});
    node_->data.resize(new_size);
    node_->mtime = ++owner_.clock_;
  }

  void sync() override {
    owner_.notify({vfs_op::sync, path_, {}, 0, 0});
    node_->synced = node_->data;
    node_->synced_mtime = node_->mtime;
  }

  bool try_lock(std::uint64_t offset, std::uint64_t length, bool exclusive) override {
    std::lock_guard guard(table_->mutex);
    return take(offset, length, exclusive);
  }

  bool lock_waiting(std::uint64_t offset, std::uint64_t length, bool exclusive,
                    std::chrono::milliseconds limit) override {
    std::unique_lock guard(table_->mutex);
    // The predicate runs under the mutex and takes the lock itself, so no other handle can get in
    // between the check and the taking. It is tried once before waiting and a last time when the
    // limit runs out.
    return table_->released.wait_for(guard, limit, [&] { return take(offset, length, exclusive); });
  }

  void unlock(std::uint64_t offset, std::uint64_t length) override {
    {
      std::lock_guard guard(table_->mutex);
      release(offset, length);
    }
    // All waiters are woken because the condition variable serves every file and range; each one
    // tests its own range again.
    table_->released.notify_all();
  }

 private:
  // REQUIRES: the lock table's mutex.
  bool take(std::uint64_t offset, std::uint64_t length, bool exclusive) {
    lock_range wanted{this, offset, length, exclusive};
    for (const auto& l : node_->locks) {
      if (l.owner == this) continue;
      bool overlap = l.offset < wanted.end() && wanted.offset < l.end();
      // Only two shared locks may overlap. A refusal returns before release, so the handle's
      // earlier locks stay as they were.
      if (overlap && (l.exclusive || exclusive)) return false;
    }
    // A handle's own lock over the same range is replaced, as fcntl does.
    release(offset, length);
    node_->locks.push_back(wanted);
    return true;
  }

  // REQUIRES: the lock table's mutex.
  void release(std::uint64_t offset, std::uint64_t length) {
    // Only offset and length matter here; the exclusive flag is unused. Releasing 40 to 60 from a
    // held 0 to 100 leaves 0 to 40 and 60 to 100, both in the old mode.
    lock_range gone{this, offset, length, false};
    std::vector<lock_range> kept;
    for (const auto& l : node_->locks) {
      if (l.owner != this || l.end() <= gone.offset || gone.end() <= l.offset) {
        kept.push_back(l);
        continue;
      }
      // Keep the parts of the held range outside the released one.
      if (l.offset < gone.offset)
        kept.push_back({this, l.offset, gone.offset - l.offset, l.exclusive});
      if (gone.end() < l.end()) {
        // A lock that ran to the end keeps length 0, so its remaining tail still has no upper
        // bound.
        std::uint64_t len = l.length == 0 ? 0 : l.end() - gone.end();
        kept.push_back({this, gone.end(), len, l.exclusive});
      }
    }
    node_->locks = std::move(kept);
  }

  void check_writable(const char* what) const {
    if (!writable_) throw store_error(path_.string() + ": " + what + " on a file opened read-only");
  }

  memory_vfs& owner_;
  std::filesystem::path path_;
  std::shared_ptr<memory_vfs::node> node_;
  std::shared_ptr<memory_vfs::lock_table> table_;
  bool writable_;
};

memory_vfs::memory_vfs() : locks_(std::make_shared<lock_table>()) {}
memory_vfs::~memory_vfs() = default;

std::shared_ptr<memory_vfs::node> memory_vfs::find(const std::filesystem::path& path) const {
  auto it = entries_.find(key_of(path));
  return it == entries_.end() ? nullptr : it->second;
}

void memory_vfs::notify(const vfs_event& event) {
  if (hook_) hook_(event);
}

std::unique_ptr<vfs_file> memory_vfs::open(const std::filesystem::path& path, open_mode mode) {
  auto n = find(path);
  if (!n) throw store_error(path.string() + ": cannot open: no such file");
  return std::make_unique<memory_file>(*this, key_of(path), n, mode == open_mode::read_write);
}

std::unique_ptr<vfs_file> memory_vfs::create(const std::filesystem::path& path) {
  notify({vfs_op::create, key_of(path), {}, 0, 0});
  auto n = find(path);
  if (n) {
    // An existing file is emptied in place: open handles see it empty and its locks stay. The
    // synced bytes are untouched, so a crash before the next sync brings the old contents back.
    n->data.clear();
  } else {
    n = std::make_shared<node>();
    entries_[key_of(path)] = n;
  }
  n->mtime = ++clock_;
  return std::make_unique<memory_file>(*this, key_of(path), n, true);
}

bool memory_vfs::exists(const std::filesystem::path& path) { return find(path) != nullptr; }

void memory_vfs::remove(const std::filesystem::path& path) {
  notify({vfs_op::remove, key_of(path), {}, 0, 0});
  // Removing a missing file does nothing. The durable entry stays until sync_dir, so a crash image
  // can still hold the file.
  entries_.erase(key_of(path));
}

void memory_vfs::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  notify({vfs_op::rename, key_of(from), key_of(to), 0, 0});
  auto it = entries_.find(key_of(from));
  if (it == entries_.end()) throw store_error(from.string() + ": cannot rename: no such file");
  auto n = it->second;
  entries_.erase(it);
  // A file already at the target loses its name, but its open handles keep the old node. Locks go
  // with the node, so those held on the replaced file do not cover the new one.
  entries_[key_of(to)] = std::move(n);
}

void memory_vfs::sync_dir(const std::filesystem::path& folder) {
  const auto dir = key_of(folder);
  notify({vfs_op::sync_dir, dir, {}, 0, 0});
  auto in_dir = [&](const std::filesystem::path& p) { return p.parent_path() == dir; };
  // Old names are cleared first, so that removals and renames out of the folder become durable as
  // well as additions.
  std::erase_if(durable_entries_, [&](const auto& e) { return in_dir(e.first); });
  for (const auto& [p, n] : entries_)
    if (in_dir(p)) durable_entries_[p] = n;
}

std::int64_t memory_vfs::mtime_ns(const std::filesystem::path& path) {
  auto n = find(path);
  // Stamps start at 1, so 0 can only mean a missing file.
  return n ? n->mtime : 0;
}

std::vector<folder_entry> memory_vfs::list_folder(const std::filesystem::path& folder) {
  const auto dir = key_of(folder);
  const bool here = dir.empty() || dir == ".";
  std::map<std::string, bool> seen;
  for (const auto& e : entries_) {
    const auto rel = here ? e.first : e.first.lexically_relative(dir);
    // Skips what is not below the folder: for "data", "other/t" becomes "../other/t", and "data"
    // itself becomes ".".
    if (rel.empty() || rel.is_absolute() || *rel.begin() == ".." || *rel.begin() == ".") continue;
    // A further path part means the name is a folder: "data/sub/t" lists "sub" as a folder, and
    // the map folds its many files into one entry.
    const bool deeper = std::next(rel.begin()) != rel.end();
    seen.emplace(rel.begin()->string(), deeper);
  }
  std::vector<folder_entry> out;
  for (const auto& [name, is_folder] : seen) out.push_back({name, is_folder});
  return out;
}

void memory_vfs::set_hook(std::function<void(const vfs_event&)> hook) { hook_ = std::move(hook); }

void memory_vfs::put_file(const std::filesystem::path& path, std::vector<std::byte> bytes) {
  // A new node replaces the old one, so handles already open keep the earlier contents.
  auto n = std::make_shared<node>();
  n->synced = bytes;
  n->data = std::move(bytes);
  n->mtime = n->synced_mtime = ++clock_;
  entries_[key_of(path)] = n;
  durable_entries_[key_of(path)] = n;
}

std::vector<std::byte> memory_vfs::file_bytes(const std::filesystem::path& path) const {
  auto n = find(path);
  if (!n) throw store_error(path.string() + ": no such file");
  return n->data;
}

std::vector<std::filesystem::path> memory_vfs::list() const {
  std::vector<std::filesystem::path> out;
  for (const auto& e : entries_) out.push_back(e.first);
  return out;
}

std::unique_ptr<memory_vfs> memory_vfs::crash_image() const {
  auto image = std::make_unique<memory_vfs>();
  for (const auto& [p, n] : durable_entries_) {
    image->put_file(p, n->synced);
    // A synced file's stamp is durable with it (a file never synced keeps
    // the stamp its entry got).
    if (n->synced_mtime != 0) image->entries_.at(key_of(p))->mtime = n->synced_mtime;
  }
  // Moves the new clock up to this one, so that later changes in the image get stamps above those
  // carried over.
  image->clock_ = std::max(image->clock_, clock_);
  return image;
}

}  // namespace balnex::store
