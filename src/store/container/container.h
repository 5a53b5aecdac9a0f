// container: a settlement-code folder's database container (balnex.dbc
// with balnex.dcx, balnex.dct and the journal balnex.jnl): the list of the
// folder's core tables and the scope of transactions over them.
//
// Start-up creates the container anew in every code folder (create(),
// which first completes whatever an old container's journal holds) and
// opens the current code's one; the work-area layer finds tables named
// without a folder in it (find_table) and attaches the container tables it
// opens to transactions(). Opening recovers the journal under the commit
// lock. A container is open in any number of processes at once; creating
// it anew needs it closed everywhere. Files and formats:
// docs/container-format.md; the transaction design: journal.h.
//
// Not movable (open tables point at its engine); not thread-safe.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/container/container_catalogue.h"
#include "store/container/transaction.h"
#include "store/file/vfs.h"

namespace balnex::store {

class container {
 public:
  // Creates an empty container in `folder`, replacing an existing one.
  // Throws store_error when the old container is open anywhere.
  static void create(vfs& fs, const std::filesystem::path& folder);
  // Whether the folder holds a container header.
  static bool exists(vfs& fs, const std::filesystem::path& folder);
  // Opens and recovers. Throws store_error when the container's files are
  // missing or damaged (the catalogue's index is rebuilt instead), and when
  // a journal frame does not fit the folder or names a file that is not a
  // listed table or its index (journal_replay.h): then nothing is written,
  // the journal is kept, and the container stays closed, so that nobody
  // works on a half-applied transaction. create() refuses the same way.
  static std::unique_ptr<container> open(vfs& fs, const std::filesystem::path& folder,
                                         transaction_options options = {});

  ~container();  // close() at its best; a failure cannot be reported here
  container(const container&) = delete;
  container& operator=(const container&) = delete;

  // Rolls back an open transaction, checkpoints and releases the files.
  // Throws when the checkpoint fails; the container is closed in any case.
  void close();

  const std::filesystem::path& folder() const { return folder_; }
  bool is_open() const { return engine_ != nullptr; }
  // How many journal frames the open applied.
  std::size_t recovered_frames() const { return recovered_; }

  // Catalogue. `file` is relative to the folder or a path inside it.
  // add_table throws std::invalid_argument for a name listed already or a
  // file outside the folder. remove_table checkpoints first (store_error
  // inside a transaction), since recovery writes only listed tables.
  void add_table(std::string_view name, const std::filesystem::path& file);
  bool remove_table(std::string_view name);
  std::vector<catalogue_entry> tables();
  // The full path of a listed table (the file found without regard to
  // letter case), or nullopt when it is not listed.
  std::optional<std::filesystem::path> find_table(std::string_view name);
  // The name a file of the folder has in the journal (relative, '/'
  // between folders), or nullopt for a file outside the folder.
  std::optional<std::string> journal_name(const std::filesystem::path& file) const;
  // Whether a file is one of the container's listed tables.
  bool lists_file(const std::filesystem::path& file);

  transaction_engine& transactions();

 private:
  container(vfs& fs, std::filesystem::path folder);

  vfs* fs_;
  std::filesystem::path folder_;
  std::unique_ptr<vfs_file> header_;
  std::optional<container_catalogue> catalogue_;
  std::unique_ptr<transaction_engine> engine_;
  std::size_t recovered_ = 0;
};

}  // namespace balnex::store
