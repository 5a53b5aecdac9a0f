/*
 * Takes the locks that keep tables and containers still while files are copied or replaced. Both
 * entry points fill a local data_hold step by step, tables first and containers after them, and
 * return it only when everything is held; on a refusal the local object goes and releases what it
 * had. A backup locks containers through their open engines, while a restore claims the header
 * files of closed ones.
 */
#include "maintenance/backup/data_hold.h"

#include "platform/case_insensitive_paths.h"
#include "store/container/container_files.h"
#include "store/file/lock_offsets.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> tables_of(const fs::path& program_folder,
                                const std::vector<fs::path>& company_folders, bool program_tables) {
  std::vector<fs::path> paths;
  if (program_tables)
    for (const char* name : {"balnex.dbf", "cegek.dbf"})
      if (const auto found = platform::find_existing(program_folder / name))
        paths.push_back(*found);
  for (const fs::path& folder : company_folders)
    for (const fs::path& t : platform::list_matching(folder, "*.dbf")) paths.push_back(t);
  return paths;
}

// Compares the folders on disk rather than their spelling; when they cannot be read the answer is
// false.
bool same_folder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

// The containers live behind unique_ptr, so a move leaves them at their address and the engines
// the commit locks were built on stay valid.
data_hold::data_hold(data_hold&&) noexcept = default;
data_hold& data_hold::operator=(data_hold&&) noexcept = default;
data_hold::~data_hold() {
  commit_locks_.clear();  // before the containers they lock
  for (auto& c : opened_) {
    try {
      c->close();
    } catch (...) {
      // Nothing was written through it; its next open checkpoints.
    }
  }
}

data_hold::attempt data_hold::for_backup(store::lock_vfs& files, const fs::path& program_folder,
                                         const std::vector<fs::path>& company_folders,
                                         store::container* current) {
  data_hold h;
  masterdata::held_files::attempt tables =
      masterdata::held_files::try_hold(files, tables_of(program_folder, company_folders, true));
  if (!tables.held) return {std::nullopt, tables.refused};
  h.tables_ = std::move(*tables.held);
  std::vector<store::transaction_engine*> engines;
  for (const fs::path& folder : company_folders) {
    if (current && current->is_open() && same_folder(current->folder(), folder)) {
      // Pending commits go first, so that the checkpoint after them covers them too and the copied
      // files hold the committed state.
      current->transactions().commit_pending();
      current->transactions().checkpoint();
      engines.push_back(&current->transactions());
    } else if (store::container::exists(files, folder)) {
      h.opened_.push_back(store::container::open(files, folder));
      engines.push_back(&h.opened_.back()->transactions());
    }
  }
  // Taken only after all the containers are open, because opening one may still have to finish the
  // work left in its journal.
  for (store::transaction_engine* e : engines)
    h.commit_locks_.push_back(std::make_unique<store::transaction_engine::files_lock>(*e));
  return {std::move(h), {}};
}

data_hold::attempt data_hold::for_restore(store::lock_vfs& files, const fs::path& program_folder,
                                          const std::vector<fs::path>& company_folders,
                                          bool program_tables) {
  data_hold h;
  masterdata::held_files::attempt tables = masterdata::held_files::try_hold(
      files, tables_of(program_folder, company_folders, program_tables));
  if (!tables.held) return {std::nullopt, tables.refused};
  h.tables_ = std::move(*tables.held);
  for (const fs::path& folder : company_folders) {
    const auto header =
        platform::find_existing(store::container_files::in(folder, store::container_files::header));
    // A folder without a container has nothing to claim; its tables are held already.
    if (!header) continue;
    auto claim = files.base().open(*header, store::open_mode::read_write);
    // A refused lock means the container is open elsewhere; the claims taken so far go with h.
    if (!claim->try_lock(store::lock_offsets::container_open_byte, 1, true))
      return {std::nullopt, *header};
    h.closed_claims_.push_back(std::move(claim));
  }
  return {std::move(h), {}};
}

}  // namespace balnex::maintenance
