#include "store/cursor/work_area.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "routines/text_routines.h"
#include "store/container/container.h"
#include "store/table/schema.h"
#include "store/cursor/table_lookup.h"
#include "store/file/file_name_case.h"

namespace balnex::store {

namespace {

// The program's own tables are opened with the tags their definition
// gives; any other table with the tags its index holds.
std::vector<tag_def> expected_tags(const std::filesystem::path& path) {
  try {
    return table_definition(path.stem().string()).tags;
  } catch (const std::out_of_range&) {
    return {};
  }
}

}  // namespace

// ---- work_area ----

work_area::work_area(work_areas& owner, std::string alias)
    : owner_(&owner), alias_(std::move(alias)) {}

work_area::~work_area() {
  // The member leaves the engine before the table it points at goes.
  if (member_ && container_ && container_->is_open()) {
    transaction_engine& engine = container_->transactions();
    try {
      engine.detach(*member_);
    } catch (...) {
      // The failed commit of its pending changes has discarded them (or
      // left the engine in its error state); the member goes regardless.
      engine.drop(*member_);
    }
  }
  member_.reset();
  cursor_.reset();
  table_.reset();
  share_.reset();
}

bool work_area::lock_record(std::uint32_t recno) {
  const bool held_before = share_->holds_record(recno);
  if (!share_->lock_record(recno)) return false;
  // What another process committed before this lock must be seen now.
  if (container_) {
    try {
      container_->transactions().refresh(true);
    } catch (...) {
      if (!held_before) share_->unlock_record(recno);
      throw;
    }
  }
  return true;
}

bool work_area::lock_current() {
  if (cursor_->eof()) return false;
  return lock_record(cursor_->recno());
}

void work_area::unlock_record(std::uint32_t recno) {
  commit_then_unlock([&] { share_->unlock_record(recno); });
}

void work_area::unlock_all() {
  commit_then_unlock([&] { share_->unlock_all_records(); });
}

// What was written under the lock outside a transaction is committed while
// the lock is still held: whoever locks the record next must read it as
// written, or its own change would be made over the old one and one of the
// two commits refused. Inside a transaction commit_pending does nothing:
// the transaction's commit does this. A failed commit has dropped its
// changes, so the locks go regardless.
void work_area::commit_then_unlock(const std::function<void()>& unlock) {
  try {
    if (container_) container_->transactions().commit_pending();
  } catch (...) {
    unlock();
    throw;
  }
  unlock();
}

namespace {

// The number a field holds: a number field's value, or the digits of a
// text field (blanks around them); nullopt when blank.
std::optional<std::uint64_t> series_number(const record_view& r, std::size_t field,
                                           const std::string& where) {
  const std::string text(trim_both(r.raw(field)));
  if (text.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (const char c : text) {
    if (c == '.') break;  // a number field's decimals
    if (c < '0' || c > '9' || n > UINT64_MAX / 10 - 9)
      throw store_error(where + ": '" + text + "' is not a number of the series");
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// The highest number of the series among the records of `t` in the order
// of `tag`: the last visible record whose field is not blank.
std::uint64_t highest_in(tagged_table& t, std::string_view tag, std::size_t field,
                         const std::string& where) {
  cursor c(t);
  c.set_order(tag);
  for (bool on = c.go_bottom(); on; on = c.skip(-1)) {
    if (auto n = series_number(c.record(), field, where)) return *n;
  }
  return 0;
}

}  // namespace

std::uint64_t work_area::take_next_value(std::string_view tag, std::string_view field) {
  if (!container_)
    throw store_error(path().string() + ": unique values are kept by container tables only");
  const std::size_t f = table_->field_index(field);
  if (!table_->find_tag(tag))
    throw store_error(path().string() + ": has no tag " + std::string(tag));
  const std::string where = path().string() + " " + std::string(field);
  const std::string series =
      container_->journal_name(path()).value_or(path().string()) + ":" + std::string(tag);
  return container_->transactions().take_unique_value(series, [&](bool from_files) {
    if (!from_files) return highest_in(*table_, tag, f, where);
    // Another desk committed while this transaction was open: its values
    // are in the files, which this transaction's pages do not show, and
    // this transaction's own are in the records it appended. The files are
    // read under the commit lock, so they are whole.
    table_options o;
    o.mode = open_mode::read_only;
    o.cache_pages = 64;
    tagged_table now(owner_->files_, path(), table_->current_tag_defs(), o);
    std::uint64_t highest = highest_in(now, tag, f, where);
    for (std::uint32_t r = member_->first_own_record(); r <= table_->record_count_with_deleted();
         ++r) {
      if (table_->is_deleted(r)) continue;
      if (auto n = series_number(table_->record(r), f, where)) highest = std::max(highest, *n);
    }
    return highest;
  });
}

void work_area::before_rewrite(const char* what) {
  if (!exclusive())
    throw store_error(path().string() + ": cannot " + what + ": the table is not in exclusive use");
  if (container_) {
    transaction_engine& engine = container_->transactions();
    if (engine.in_transaction())
      throw store_error(path().string() + ": cannot " + what + " inside a transaction");
    engine.checkpoint();
  }
}

// The new file is synced by the rewrite, its index only written: it is
// synced here, so that a power loss cannot leave an index whose header
// matches the table over pages that never reached the disk.
void work_area::pack() {
  before_rewrite("pack");
  table_->pack();
  table_->sync();
}

void work_area::add_column(const field_def& field) {
  before_rewrite("add a column");
  table_->add_column(field);
  table_->sync();
}

void work_area::widen_column(std::string_view name, int new_width) {
  before_rewrite("widen a column");
  table_->widen_column(name, new_width);
  table_->sync();
}

// ---- work_areas ----

work_areas::work_areas(vfs& fs, std::filesystem::path program_folder, table_options defaults)
    : files_(fs), program_folder_(std::move(program_folder)), defaults_(std::move(defaults)) {}

work_areas::~work_areas() {
  try {
    if (container_ && container_->transactions().in_transaction())
      container_->transactions().rollback();
    close_all();
  } catch (...) {
    // Closing commits what was written outside a transaction; when even
    // that fails the areas go regardless, and the journal keeps what was
    // committed.
  }
  areas_.clear();
}

void work_areas::set_current_container(container* c) {
  if (c == container_) return;
  const bool in_use =
      std::any_of(areas_.begin(), areas_.end(), [](const auto& a) { return a->in_container(); });
  if (in_use) throw store_error("the current container cannot change while its tables are open");
  container_ = c;
  snapshot_.reset();
  if (c)
    snapshot_ = std::make_unique<snapshot_vfs>(
        files_, [c](const std::filesystem::path& p) { return c->journal_name(p); },
        c->transactions());
}

std::string work_areas::default_alias(std::string_view name) {
  std::string text(trim_both(name));
  std::replace(text.begin(), text.end(), '\\', '/');
  return std::filesystem::path(text).stem().string();
}

std::filesystem::path work_areas::locate(const std::string& name, bool& in_container) {
  std::string text = name;
  std::replace(text.begin(), text.end(), '\\', '/');
  if (is_bare_name(text)) {
    const bare_lookup r = find_bare_table(files_, text, container_, program_folder_);
    if (r.work_table)
      throw store_error(text + ": a settlement work table is opened by its full path only");
    if (!r.found)
      throw store_error(text +
                        ": no such table in the container, the program folder or its subfolders");
    in_container = r.found->in_container;
    return r.found->path;
  }
  const std::filesystem::path wanted = with_table_extension(text);
  const auto found = find_path_nocase(files_, wanted);
  if (!found) throw store_error(wanted.string() + ": no such table");
  in_container = container_ && container_->lists_file(*found);
  return *found;
}

work_area& work_areas::open(const open_request& request) {
  const std::string name(trim_both(request.name));
  if (name.empty()) throw store_error("a table to open needs a name");
  const std::string alias =
      request.alias.empty() ? default_alias(name) : std::string(trim_both(request.alias));
  if (alias.empty()) throw store_error(name + ": no alias can be made from the name");
  if (find(alias)) throw std::invalid_argument("alias " + alias + " is open already");

  bool in_container = false;
  const std::filesystem::path path = locate(name, in_container);
  std::unique_ptr<work_area> area(new work_area(*this, alias));
  area->share_ = files_.share(path, request.mode);
  if (!area->share_)
    throw store_error(path.string() + (request.mode == share_mode::exclusive
                                           ? ": cannot be opened for exclusive use: it is open"
                                           : ": cannot be opened: it is in exclusive use"));
  const std::vector<tag_def> tags = expected_tags(path);
  table_options options = defaults_;
  options.mode = open_mode::read_write;
  options.auto_flush = true;
  // A container table's writes reach its files in commits, under the
  // commit lock; a table in exclusive use has no other writer. Every other
  // table guards its writes with the append lock.
  options.append_lock = !in_container && request.mode == share_mode::shared;
  if (in_container) {
    transaction_engine& engine = container_->transactions();
    engine.refresh();
    // No commit may write the files while they are opened and checked.
    transaction_engine::files_lock lock(engine, transaction_engine::files_lock::files::whole);
    engine.catch_up_locked();
    area->table_ = std::make_unique<tagged_table>(*snapshot_, path, tags, options);
    if (area->table_->index_was_rebuilt()) {
      area->table_->sync();
      engine.index_rebuilt_locked();
    }
  } else {
    area->table_ = std::make_unique<tagged_table>(files_, path, tags, options);
  }
  // An index built anew on open went to the file unsynced; see pack().
  if (area->table_->index_was_rebuilt()) area->table_->sync();
  area->cursor_ = std::make_unique<cursor>(*area->table_);
  if (!request.tag.empty()) {
    if (!area->table_->find_tag(request.tag))
      throw store_error(path.string() + ": has no tag " + request.tag);
    area->cursor_->set_order(request.tag);
    area->cursor_->go_top();  // as a table opened in an order starts at its first record
  }
  if (in_container) {
    const auto table_name = container_->journal_name(path);
    const auto index_name = container_->journal_name(area->table_->index_path());
    if (!table_name || !index_name)
      throw store_error(path.string() + ": a container table must lie in the container's folder");
    transaction_engine& engine = container_->transactions();
    area->member_ = std::make_unique<table_member>(*area->table_, *table_name, *index_name,
                                                   area->share_.get(), engine);
    engine.attach(*area->member_);
    area->container_ = container_;
    // In exclusive use nobody else writes the table, and what others write
    // into the other tables shows at their own moves.
    if (!area->exclusive()) area->table_->set_look([&engine] { engine.look(); });
  }
  areas_.push_back(std::move(area));
  return *areas_.back();
}

work_area* work_areas::find(std::string_view alias) {
  const std::string wanted = fold_name(trim_both(alias));
  for (auto& a : areas_)
    if (fold_name(a->alias()) == wanted) return a.get();
  return nullptr;
}

work_area& work_areas::area(std::string_view alias) {
  work_area* a = find(alias);
  if (!a) throw store_error("no table is open under the alias " + std::string(alias));
  return *a;
}

std::vector<std::string> work_areas::aliases() const {
  std::vector<std::string> out;
  for (const auto& a : areas_) out.push_back(a->alias());
  return out;
}

bool work_areas::close(std::string_view alias) {
  const std::string wanted = fold_name(trim_both(alias));
  auto it = std::find_if(areas_.begin(), areas_.end(),
                         [&](const auto& a) { return fold_name(a->alias()) == wanted; });
  if (it == areas_.end()) return false;
  work_area& a = **it;
  // Detaching first lets a refusal (changes inside an open transaction)
  // leave the area open, and commits what was written outside one.
  if (a.member_ && a.container_) {
    a.container_->transactions().detach(*a.member_);
    a.container_ = nullptr;
  }
  if (selected_ == wanted) selected_.clear();
  areas_.erase(it);
  return true;
}

void work_areas::close_all() {
  if (container_ && container_->transactions().in_transaction())
    throw store_error("the tables cannot be closed inside an open transaction");
  std::exception_ptr first;
  while (!areas_.empty()) {
    const std::string alias = areas_.back()->alias();
    try {
      close(alias);
    } catch (...) {
      if (!first) first = std::current_exception();
      areas_.pop_back();
    }
  }
  selected_.clear();
  if (first) std::rethrow_exception(first);
}

void work_areas::select(std::string_view alias) {
  if (!find(alias)) throw store_error("no table is open under the alias " + std::string(alias));
  selected_ = fold_name(trim_both(alias));
}

work_area* work_areas::selected() { return selected_.empty() ? nullptr : find(selected_); }

}  // namespace balnex::store
