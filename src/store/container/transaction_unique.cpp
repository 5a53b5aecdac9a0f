// transaction_engine: values unique across the processes of a container,
// each held under a value lock of the container header until the
// transaction that took it ends.
#include "store/container/container_header.h"
#include "store/container/transaction.h"
#include "store/file/file_name_case.h"
#include "store/file/lock_offsets.h"

namespace balnex::store {

namespace {

// The slot of a series, from its name without regard to letter case.
std::uint64_t slot_of(std::string_view name) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : fold_name(name)) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h % lock_offsets::value_slots;
}

}  // namespace

std::uint64_t transaction_engine::take_unique_value(
    std::string_view name, const std::function<std::uint64_t(bool from_files)>& highest) {
  require_usable("take a unique value");
  if (state_ != state::active)
    throw store_error(folder_.string() + ": a unique value of " + std::string(name) +
                      " is taken inside a transaction, which holds it until its end");
  // No commit lands between reading the highest value and locking the next:
  // a value committed by another process is either in the files read here,
  // or still under that process's lock.
  files_lock lock(*this, files_lock::files::whole);
  const std::uint64_t now = read_container_state(*header_).change_counter;
  // A transaction with nothing to keep apart yet moves to the state the
  // files hold (reading only the pages other desks overwrote), and the
  // highest value is read from its own tables; one with changes stays.
  if (now != seen_counter_) catch_up_locked();
  const bool moved = now != seen_counter_;
  const std::uint64_t slot = slot_of(name);
  for (std::uint64_t v = highest(moved) + 1; v < lock_offsets::values_per_slot; ++v) {
    const std::uint64_t at = lock_offsets::value_lock(slot, v);
    if (value_locks_.contains(at)) continue;  // taken by this transaction already
    if (header_->try_lock(at, 1, true)) {
      value_locks_.insert(at);
      return v;
    }
  }
  throw store_error(folder_.string() + ": " + std::string(name) +
                    ": no unique value left below " +
                    std::to_string(lock_offsets::values_per_slot));
}

void transaction_engine::release_value_locks() noexcept {
  for (const std::uint64_t at : value_locks_) {
    try {
      header_->unlock(at, 1);
    } catch (...) {
      // Closing the header file releases it in any case.
    }
  }
  value_locks_.clear();
}

}  // namespace balnex::store
