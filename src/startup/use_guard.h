// use_guard: which running copy of the program works with a table file.
//
// Every copy keeps a shared guard on the program folder's `balnex` table
// and on its current code's `ceg` for its whole run, and start-up takes
// the guard exclusively while it upgrades a table set (balnex at step 8
// and 18, each code folder's tables at step 16). So a second copy started
// on the same folders is refused at its first exclusive step, before it
// has changed anything, and ends in the error handler instead of
// rewriting tables the first copy has open.
//
// The guard is a single-attempt byte-range lock through the vfs (never
// waits), on a byte of the table file beyond any data and apart from the
// table engine's own lock bytes. It is not the engine's exclusive use of a
// table (exclusive_use.h), which a copy gives up while its forms work: it
// says "a copy runs here" for as long as the copy runs. A structural change writes the table anew
// under its name; renew() then takes the same guard on the new file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "store/file/lock_offsets.h"
#include "store/file/vfs.h"

namespace balnex {

enum class use_kind { shared, exclusive };

// The byte the guard locks: between the engine's record-lock range and its
// table-open byte (store/lock_offsets.h), so it meets none of the engine's
// locks.
inline constexpr std::uint64_t use_guard_offset = 0x7FFFFFFC;
static_assert(use_guard_offset > store::lock_offsets::record_lock_base +
                                     store::lock_offsets::max_lockable_record &&
              use_guard_offset < store::lock_offsets::open_byte);

class use_guard {
 public:
  use_guard() = default;
  // Throws program_error (error_number::file_in_use) when another copy
  // holds a guard that conflicts; store_error when the file cannot be opened.
  static use_guard take(store::vfs& fs, const std::filesystem::path& table_file, use_kind kind);

  bool held() const { return file_ != nullptr; }
  use_kind kind() const { return kind_; }
  const std::filesystem::path& path() const { return path_; }

  // Changes the kind on the same lock, so a copy never conflicts with its
  // own guard. Throws like take() when the change is refused (the guard
  // then keeps its old kind).
  void change(use_kind kind);
  // After the table was written anew under its name: the old lock is let
  // go and the same kind taken on the file now under the name. Throws like
  // take() when another copy took it in between (the guard is then empty).
  void renew();
  void release();

 private:
  static std::unique_ptr<store::vfs_file> lock(store::vfs& fs, const std::filesystem::path& path,
                                               use_kind kind);
  store::vfs* fs_ = nullptr;
  std::filesystem::path path_;
  std::unique_ptr<store::vfs_file> file_;
  use_kind kind_ = use_kind::shared;
};

}  // namespace balnex
