#include "startup/use_guard.h"

#include <utility>

#include "routines/program_error.h"
#include "startup/error_info.h"

namespace balnex {
namespace {

[[noreturn]] void refused(const std::filesystem::path& path) {
  throw program_error(error_number::file_in_use,
                      "A fájlt a program egy másik példánya használja: " + path.string(),
                      "USE " + path.filename().string() + " EXCLUSIVE");
}

}  // namespace

std::unique_ptr<store::vfs_file> use_guard::lock(store::vfs& fs, const std::filesystem::path& path,
                                                 use_kind kind) {
  // Read-write: the system grants an exclusive byte lock only on a file
  // opened for writing.
  auto file = fs.open(path, store::open_mode::read_write);
  if (!file->try_lock(use_guard_offset, 1, kind == use_kind::exclusive)) refused(path);
  return file;
}

use_guard use_guard::take(store::vfs& fs, const std::filesystem::path& table_file, use_kind kind) {
  use_guard g;
  g.file_ = lock(fs, table_file, kind);
  g.fs_ = &fs;
  g.path_ = table_file;
  g.kind_ = kind;
  return g;
}

void use_guard::change(use_kind kind) {
  if (!file_ || kind == kind_) return;
  if (!file_->try_lock(use_guard_offset, 1, kind == use_kind::exclusive)) refused(path_);
  kind_ = kind;
}

void use_guard::renew() {
  if (!file_) return;
  // The old lock goes first: when the file was not in fact replaced, the
  // new lock would otherwise conflict with it.
  file_.reset();
  file_ = lock(*fs_, path_, kind_);
}

void use_guard::release() {
  if (file_) file_->unlock(use_guard_offset, 1);
  file_.reset();
}

}  // namespace balnex
