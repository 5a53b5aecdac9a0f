/*
 * Hands out files whose reads and sizes pass through the transaction engine, which turns what the
 * file holds now into what this process's caches show; modification stamps asked for by path go
 * the same way. A path the namer gives no name for gets its plain file and its present stamp.
 */
#include "store/container/snapshot_vfs.h"

#include "store/container/transaction.h"

namespace balnex::store {

namespace {

class snapshot_file final : public forwarding_file {
 public:
  snapshot_file(std::unique_ptr<vfs_file> inner, std::string name, transaction_engine& engine)
      : forwarding_file(std::move(inner)), name_(std::move(name)), engine_(&engine) {}

  std::size_t read_at(std::uint64_t offset, std::span<std::byte> buf) override {
    // The file is read before the engine is asked: in the other order a commit could change the
    // bytes after the engine had found nothing newer.
    const std::size_t got = inner().read_at(offset, buf);
    return engine_->read_as_seen(name_, offset, buf, got);
  }
  std::uint64_t size() override { return engine_->size_as_seen(name_, inner().size()); }

 private:
  std::string name_;
  transaction_engine* engine_;
};

}  // namespace

snapshot_vfs::snapshot_vfs(vfs& inner, namer journal_name, transaction_engine& engine)
    : inner_(&inner), journal_name_(std::move(journal_name)), engine_(&engine) {}

std::unique_ptr<vfs_file> snapshot_vfs::wrap(std::unique_ptr<vfs_file> file,
                                             const std::filesystem::path& path) {
  std::optional<std::string> name = journal_name_(path);
  if (!name) return file;
  return std::make_unique<snapshot_file>(std::move(file), std::move(*name), *engine_);
}

std::unique_ptr<vfs_file> snapshot_vfs::open(const std::filesystem::path& path, open_mode mode) {
  return wrap(inner_->open(path, mode), path);
}

std::unique_ptr<vfs_file> snapshot_vfs::create(const std::filesystem::path& path) {
  return wrap(inner_->create(path), path);
}

const std::optional<std::string>& snapshot_vfs::name_of(const std::filesystem::path& path) {
  // A nullopt is kept as well, so a path outside the container is also worked out just once. The
  // reference returned stays valid when the map grows, since rehashing does not move its elements.
  auto it = names_.find(path.native());
  if (it == names_.end()) it = names_.emplace(path.native(), journal_name_(path)).first;
  return it->second;
}

std::int64_t snapshot_vfs::mtime_ns(const std::filesystem::path& path) {
  const std::int64_t now = inner_->mtime_ns(path);
  const std::optional<std::string>& name = name_of(path);
  return name ? engine_->mtime_as_seen(*name, now) : now;
}

}  // namespace balnex::store
