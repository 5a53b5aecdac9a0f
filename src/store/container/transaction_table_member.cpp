#include "store/container/transaction_table_member.h"

#include "store/container/transaction.h"
#include "store/table/record_merge.h"

namespace balnex::store {

table_member::table_member(tagged_table& table, std::string table_name, std::string index_name,
                           table_share* share, transaction_engine& engine)
    : table_(&table),
      table_name_(std::move(table_name)),
      index_name_(std::move(index_name)),
      share_(share),
      engine_(&engine),
      auto_flush_before_(table.auto_flush()) {
  table_->set_auto_flush(false);
  table_->set_write_listener(this);
}

table_member::~table_member() {
  table_->set_write_listener(nullptr);
  table_->set_auto_flush(auto_flush_before_);
}

bool table_member::has_changes() {
  if (table_->table_pages().dirty()) return true;
  pager* index = table_->index_pages();
  return index && index->dirty();
}

void table_member::journal_files(std::vector<file_pages>& out) {
  // The pagers are asked for anew each time: a structural operation or an
  // index rebuild replaces them.
  out.push_back({table_name_, &table_->table_pages()});
  if (pager* index = table_->index_pages()) out.push_back({index_name_, index});
}

void table_member::write_committed() {
  table_->flush();
  log_ = {};
}

void table_member::discard_changes() {
  log_ = {};
  table_->discard();
}

bool table_member::reload_from_files(const page_history::changed_pages* changed) {
  log_ = {};
  return reread(changed);
}

bool table_member::reread(const page_history::changed_pages* changed) {
  if (changed) {
    static const std::vector<std::uint64_t> none;
    const auto t = changed->find(table_name_);
    const auto i = changed->find(index_name_);
    if (t == changed->end() && i == changed->end()) {
      if (has_changes()) table_->discard();
      return false;
    }
    if (table_->refresh_pages(t == changed->end() ? none : t->second,
                              i == changed->end() ? none : i->second))
      return false;
  }
  const std::uint64_t builds = table_->index_builds();
  table_->refresh();
  return table_->index_builds() != builds;
}

void table_member::release_locks() {
  if (share_) share_->unlock_all_records();
}

// Inside a transaction the engine's refresh and commit_pending do nothing:
// the transaction's own begin and commit do their work. The log starts
// after the refresh, on the tables as they are then.
void table_member::before_write() {
  engine_->refresh();
  if (replaying_) return;
  // A log left open by a write that changed nothing keeps no old bytes
  // worth comparing.
  if (log_.open && has_changes()) return;
  log_ = {};
  log_.open = true;
  log_.base_count = table_->record_count_with_deleted();
}

void table_member::after_write() { engine_->commit_pending(); }

void table_member::write_failed() noexcept { engine_->drop_pending(); }

void table_member::before_record_change(std::uint32_t recno) {
  if (replaying_ || !log_.open || recno > log_.base_count) return;
  if (log_.changed.contains(recno)) return;
  std::string bytes(table_->record(recno).bytes());
  log_.changed.emplace(recno, record_log::changed_record{bytes, bytes});
}

// After a zap every record is one of this transaction's appends; what was
// changed in place before it is gone with the rest.
void table_member::before_zap() {
  if (replaying_ || !log_.open) return;
  log_.zapped = true;
  log_.base_count = 0;
  log_.changed.clear();
}

void table_member::take_conflicts(std::vector<conflicting_record>& out) {
  if (!log_.open) return;
  if (log_.zapped && !log_.zap_seen) {
    // Whatever another process did to the table, the zap would take it
    // away unseen.
    out.push_back({table_name_, 0});
    log_.zap_seen = true;
  }
  for (auto it = log_.changed.begin(); it != log_.changed.end();) {
    auto& [recno, change] = *it;
    const std::string_view mine = table_->record(recno).bytes();
    const std::optional<std::string> now = table_->record_in_file(recno);
    if (!now) {
      // The record is gone from the file (another process emptied the
      // table): there is nothing left to write the change into.
      out.push_back({table_name_, recno});
      it = log_.changed.erase(it);
      continue;
    }
    if (*now != change.seen &&
        merge_record(table_->layout(), change.original, change.seen, mine, *now).conflict) {
      out.push_back({table_name_, recno});
      change.seen = *now;  // told: the next commit writes over it
    }
    ++it;
  }
}

namespace {

// Resets a flag when the scope ends, also by an exception.
struct flag_scope {
  bool& flag;
  explicit flag_scope(bool& f) : flag(f) { flag = true; }
  ~flag_scope() { flag = false; }
};

}  // namespace

void table_member::prepare_reapply() {
  prepared_ = {};
  if (!log_.open) return;
  prepared_.first = log_.base_count + 1;
  prepared_.tags_version = table_->tags_version();
  for (std::uint32_t r = prepared_.first; r <= table_->record_count_with_deleted(); ++r) {
    const std::string_view bytes = table_->record(r).bytes();
    prepared_.bytes.emplace_back(bytes);
    table_->record_keys(bytes, prepared_.keys.emplace_back());
  }
}

bool table_member::reapply(std::vector<table_moves>& moves,
                           const page_history::changed_pages* changed) {
  prepared_appends prepared = std::move(prepared_);
  prepared_ = {};
  if (!log_.open) return reload_from_files(changed);
  // The changes, out of the pages that hold them.
  struct rewrite {
    std::uint32_t recno;
    record_log::changed_record change;
    std::string mine;
  };
  std::vector<rewrite> rewrites;
  for (auto& [recno, change] : log_.changed) {
    const std::string_view mine = table_->record(recno).bytes();
    if (mine != change.original) rewrites.push_back({recno, std::move(change), std::string(mine)});
  }
  const std::uint32_t first_own = log_.base_count + 1;
  std::vector<std::string> appends;
  for (std::uint32_t r = first_own; r <= table_->record_count_with_deleted(); ++r)
    appends.emplace_back(table_->record(r).bytes());
  // Keys taken before the lock count only for the very records appended.
  if (prepared.first != first_own || prepared.bytes != appends) prepared.keys.clear();
  const bool zapped = log_.zapped;

  const bool rebuilt = reread(changed);
  record_log log;
  log.open = true;
  log.zapped = zapped;
  log.zap_seen = log_.zap_seen;
  log_ = {};
  flag_scope replaying(replaying_);
  if (zapped) table_->zap();
  log.base_count = table_->record_count_with_deleted();
  for (const rewrite& r : rewrites) {
    if (r.recno > log.base_count) continue;  // gone from the file
    std::string now(table_->record(r.recno).bytes());
    const record_merge m =
        merge_record(table_->layout(), r.change.original, r.change.seen, r.mine, now);
    if (m.merged != now) table_->rewrite_record(r.recno, m.merged);
    log.changed.emplace(r.recno, record_log::changed_record{now, now});
  }
  table_moves moved{table_name_, {}};
  for (std::size_t i = 0; i < appends.size(); ++i) {
    const std::uint32_t was = first_own + static_cast<std::uint32_t>(i);
    const std::uint32_t now =
        i < prepared.keys.size()
            ? table_->append_raw(appends[i], prepared.keys[i], prepared.tags_version)
            : table_->append_raw(appends[i]);
    if (now != was) moved.moves.push_back({was, now});
  }
  log_ = std::move(log);
  if (!moved.moves.empty()) {
    table_->note_moves(moved.moves);
    moves.push_back(std::move(moved));
  }
  return rebuilt;
}

}  // namespace balnex::store
