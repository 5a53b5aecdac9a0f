#include "store/container/container.h"

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>

#include "store/container/container_files.h"
#include "store/container/container_header.h"
#include "store/container/journal_replay.h"
#include "store/file/lock_offsets.h"
#include "store/file/lock_probe.h"
#include "store/index/index_path.h"
#include "store/cursor/table_lookup.h"
#include "store/file/file_name_case.h"

namespace balnex::store {

namespace cf = container_files;

namespace {

std::filesystem::path new_name(const std::filesystem::path& p) {
  auto n = p;
  n += cf::new_suffix;
  return n;
}

std::uint64_t fresh_generation(std::uint64_t avoid) {
  std::random_device rd;
  std::uint64_t g;
  do {
    g = (std::uint64_t{rd()} << 32) ^ rd();
  } while (g == avoid || g == 0);
  return g;
}

std::optional<std::uint64_t> read_generation(vfs_file& f) {
  std::array<std::byte, container_header_format::h_change_counter> b{};
  if (f.read_at(0, b) != b.size()) return std::nullopt;
  return decode_container_generation(b);
}

// The files a frame may write: the listed tables and their indexes.
journal_file_filter listed_files(container_catalogue& catalogue) {
  std::set<std::string> names;
  for (const catalogue_entry& e : catalogue.entries()) {
    names.insert(fold_name(e.path));
    names.insert(fold_name(index_path_candidates(e.path).front().generic_string()));
  }
  return [names = std::move(names)](std::string_view name) {
    return names.contains(fold_name(name));
  };
}

// Completes what an old container's journal holds before its files are
// replaced, so that no committed transaction is lost to a rebuild. A frame
// that does not fit the folder stops the creation (store_error) with
// nothing written and the journal kept, as it stops an open.
void finish_old_journal(vfs& fs, const std::filesystem::path& folder, vfs_file& header) {
  const auto generation = read_generation(header);
  const auto jnl = cf::in(folder, cf::journal);
  if (!generation || !fs.exists(jnl)) return;
  journal log(fs.open(jnl, open_mode::read_write), jnl);
  const auto epoch = log.read_epoch(*generation);
  if (!epoch) return;
  // The catalogue is what is being replaced, and may be what is damaged:
  // without it, the frames are checked against the folder alone.
  journal_file_filter belongs;
  try {
    container_catalogue catalogue =
        container_catalogue::open(fs, cf::in(folder, cf::catalogue), cf::in(folder, cf::catalogue_index));
    belongs = listed_files(catalogue);
  } catch (const store_error&) {
  }
  journal_replay replay(fs, folder, std::move(belongs));
  replay.replay(log, journal::frames_start, {*generation, *epoch});
  // The old journal goes with the old header: its frames never count again.
  replay.sync_all();
}

}  // namespace

bool container::exists(vfs& fs, const std::filesystem::path& folder) {
  return fs.exists(cf::in(folder, cf::header));
}

void container::create(vfs& fs, const std::filesystem::path& folder) {
  const auto dbc = cf::in(folder, cf::catalogue);
  const auto dcx = cf::in(folder, cf::catalogue_index);
  const auto dct = cf::in(folder, cf::header);
  const auto jnl = cf::in(folder, cf::journal);

  std::uint64_t old_generation = 0;
  std::unique_ptr<vfs_file> old;
  if (fs.exists(dct)) {
    old = fs.open(dct, open_mode::read_write);
    // Held until the new files are in place: nobody opens the old one meanwhile.
    if (!old->try_lock(lock_offsets::container_open_byte, 1, true))
      throw store_error(folder.string() + ": the container cannot be created anew: it is in use");
    finish_old_journal(fs, folder, *old);
    old_generation = read_generation(*old).value_or(0);
  }

  container_catalogue::create(fs, new_name(dbc), new_name(dcx));
  const std::uint64_t generation = fresh_generation(old_generation);
  {
    auto f = fs.create(new_name(dct));
    f->write_at(0, encode_container_header(generation));
    f->sync();
  }
  {
    journal log(fs.create(new_name(jnl)), new_name(jnl));
    log.write_header({generation, 1});
    log.sync();
  }
  // An interruption between the renames leaves a mix that still opens: an
  // old header with a new, empty journal; a catalogue index that does not
  // fit its table is rebuilt.
  fs.rename(new_name(jnl), jnl);
  fs.rename(new_name(dcx), dcx);
  fs.rename(new_name(dbc), dbc);
  fs.rename(new_name(dct), dct);
  fs.sync_dir(folder);
}

container::container(vfs& fs, std::filesystem::path folder)
    : fs_(&fs), folder_(std::move(folder)) {}

std::unique_ptr<container> container::open(vfs& fs, const std::filesystem::path& folder,
                                           transaction_options options) {
  std::unique_ptr<container> c(new container(fs, folder));
  const auto dct = cf::in(folder, cf::header);
  const auto jnl = cf::in(folder, cf::journal);
  if (!fs.exists(dct)) throw store_error(folder.string() + ": there is no container here");
  // Before anything: a folder whose locks do not hold between desks would
  // let two of them overwrite each other unseen.
  require_shared_locks(fs, dct);
  c->header_ = fs.open(dct, open_mode::read_write);
  // Whether another process has the container open: taken exclusively
  // first, then made shared (one call on one handle, so nobody can slip in
  // between). With another process in it, the machine has not lost a write
  // since that process opened it, so the frames written into the tables are
  // there and recovery must not write them again under its feet.
  const bool alone = c->header_->try_lock(lock_offsets::container_open_byte, 1, true);
  if (!c->header_->try_lock(lock_offsets::container_open_byte, 1, false))
    throw store_error(folder.string() + ": the container is being created anew elsewhere");
  const auto generation = read_generation(*c->header_);
  if (!generation) throw store_error(dct.string() + ": not a container header, or damaged");
  // A lost journal is an empty one: nothing is pending that it could hold
  // (recovery writes it a header).
  auto log_file = fs.exists(jnl) ? fs.open(jnl, open_mode::read_write) : fs.create(jnl);
  c->engine_ = std::make_unique<transaction_engine>(
      fs, folder, *c->header_, std::make_unique<journal>(std::move(log_file), jnl), *generation,
      options);
  // The catalogue first: it is written outside the journal, and it says
  // which files the journal's frames may write.
  c->catalogue_.emplace(container_catalogue::open(fs, cf::in(folder, cf::catalogue),
                                                  cf::in(folder, cf::catalogue_index)));
  try {
    c->recovered_ = c->engine_->recover(alone ? transaction_engine::recovery::whole_journal
                                              : transaction_engine::recovery::tail_only,
                                        listed_files(*c->catalogue_));
  } catch (...) {
    // The closing checkpoint must not run: it would complete the very
    // frames recovery refused.
    c->engine_.reset();
    throw;
  }
  return c;
}

container::~container() {
  try {
    close();
  } catch (...) {
    // Nothing is lost: the journal still holds every commit, and the next
    // open completes it.
  }
}

void container::close() {
  if (!engine_) return;
  struct release {
    container& c;
    ~release() {
      c.catalogue_.reset();
      c.engine_.reset();
      c.header_.reset();
    }
  } at_end{*this};
  if (engine_->current() == transaction_engine::state::error) return;
  if (engine_->in_transaction()) engine_->rollback();
  engine_->checkpoint();
}

transaction_engine& container::transactions() {
  if (!engine_) throw store_error(folder_.string() + ": the container is closed");
  return *engine_;
}

void container::add_table(std::string_view name, const std::filesystem::path& file) {
  auto rel = journal_name(file);
  if (!rel) throw std::invalid_argument(file.string() + ": not a file of the container's folder");
  if (!catalogue_) throw store_error(folder_.string() + ": the container is closed");
  catalogue_->add({std::string(name), *rel, "Table"});
}

bool container::remove_table(std::string_view name) {
  if (!catalogue_) throw store_error(folder_.string() + ": the container is closed");
  // Recovery writes only the files the catalogue lists: no frame of the
  // table may be left in the journal once it is no longer listed.
  transactions().checkpoint();
  return catalogue_->remove(name);
}

std::vector<catalogue_entry> container::tables() {
  if (!catalogue_) throw store_error(folder_.string() + ": the container is closed");
  return catalogue_->entries();
}

std::optional<std::filesystem::path> container::find_table(std::string_view name) {
  if (!catalogue_) throw store_error(folder_.string() + ": the container is closed");
  auto e = catalogue_->find(name);
  if (!e) return std::nullopt;
  const auto p = folder_ / std::filesystem::path(e->path);
  return find_path_nocase(*fs_, p).value_or(p);
}

std::optional<std::string> container::journal_name(const std::filesystem::path& file) const {
  const auto f = file.lexically_normal();
  auto dir = folder_.lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();
  std::filesystem::path rel;
  const auto m = std::mismatch(dir.begin(), dir.end(), f.begin(), f.end());
  if (m.first == dir.end())
    rel = f.lexically_relative(dir);  // a path inside the folder
  else if (f.is_relative())
    rel = f;  // a path relative to the folder
  else
    return std::nullopt;
  const std::string name = rel.generic_string();
  if (!valid_journal_name(name)) return std::nullopt;
  return name;
}

bool container::lists_file(const std::filesystem::path& file) {
  auto rel = journal_name(file);
  if (!rel || !catalogue_) return false;
  for (const auto& e : catalogue_->entries()) {
    if (fold_name(e.path) == fold_name(*rel)) return true;
  }
  return false;
}

}  // namespace balnex::store
