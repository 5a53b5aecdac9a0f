/*
 * Passes file operations through to a memory_vfs while keeping, per path, the ordered list of
 * changes made since that path's last sync. Open files add to the list on write and truncate and
 * drop it on sync; create, remove and rename adjust it too. With a generator, crash_image replays
 * the lists over the synced bytes. Files refer back to their recording_vfs, which must outlive
 * them.
 */
#include "store/crash/recording_vfs.h"

#include <cstring>

namespace balnex::store::testing {

namespace {
std::filesystem::path key_of(const std::filesystem::path& p) { return p.lexically_normal(); }
}  // namespace

class recording_file final : public forwarding_file {
 public:
  recording_file(recording_vfs& owner, std::unique_ptr<vfs_file> inner, std::filesystem::path path)
      : forwarding_file(std::move(inner)), owner_(owner), path_(std::move(path)) {}

  void write_at(std::uint64_t offset, std::span<const std::byte> data) override {
    // The inner call goes first: if it throws, as a test's hook may, the change is not recorded.
    inner().write_at(offset, data);
    owner_.unsynced_[path_].push_back({false, offset, {data.begin(), data.end()}});
  }
  void truncate(std::uint64_t size) override {
    inner().truncate(size);
    owner_.unsynced_[path_].push_back({true, size, {}});
  }
  void sync() override {
    inner().sync();
    owner_.unsynced_.erase(path_);
  }

 private:
  recording_vfs& owner_;
  std::filesystem::path path_;
};

std::unique_ptr<vfs_file> recording_vfs::wrap(std::unique_ptr<vfs_file> f,
                                              const std::filesystem::path& path) {
  return std::make_unique<recording_file>(*this, std::move(f), key_of(path));
}

std::unique_ptr<vfs_file> recording_vfs::open(const std::filesystem::path& path, open_mode mode) {
  return wrap(inner_->open(path, mode), path);
}

std::unique_ptr<vfs_file> recording_vfs::create(const std::filesystem::path& path) {
  auto f = inner_->create(path);
  // Creation counts as an unsynced truncate to 0, so a replay may lose it and keep the old bytes.
  unsynced_[key_of(path)].push_back({true, 0, {}});
  return wrap(std::move(f), path);
}

void recording_vfs::remove(const std::filesystem::path& path) {
  inner_->remove(path);
  unsynced_.erase(key_of(path));
}

void recording_vfs::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  inner_->rename(from, to);
  // Pending changes follow the file to its new name, replacing the target's own list.
  auto changes = std::move(unsynced_[key_of(from)]);
  unsynced_.erase(key_of(from));
  unsynced_[key_of(to)] = std::move(changes);
}

std::unique_ptr<memory_vfs> recording_vfs::crash_image(std::mt19937* rng) const {
  auto image = inner_->crash_image();
  if (!rng) return image;
  for (const auto& path : image->list()) {
    auto it = unsynced_.find(path);
    if (it == unsynced_.end()) continue;
    std::vector<std::byte> bytes = image->file_bytes(path);
    for (const change& c : it->second) {
      const unsigned roll = (*rng)() % 10;
      if (roll < 4) continue;  // lost
      if (c.truncate) {
        bytes.resize(c.offset);
        continue;
      }
      std::size_t n = c.data.size();
      // A torn write is never whole: of 1300 bytes, 1300 / 512 = 2, so 0 or 512 survive.
      if (roll >= 8 && n > 512) n = 512 * ((*rng)() % (n / 512));  // torn at a sector
      // After a lost earlier write the offset may lie past the end; the gap fills with zeros.
      if (c.offset + n > bytes.size()) bytes.resize(c.offset + n);
      if (n > 0) std::memcpy(bytes.data() + c.offset, c.data.data(), n);
    }
    image->put_file(path, std::move(bytes));
  }
  return image;
}

std::unique_ptr<memory_vfs> durable_copy(const memory_vfs& from) {
  auto copy = std::make_unique<memory_vfs>();
  for (const auto& p : from.list()) copy->put_file(p, from.file_bytes(p));
  return copy;
}

}  // namespace balnex::store::testing
