#include "store/container/transaction_table_member.h"

#include "store/container/transaction.h"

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

void table_member::write_committed() { table_->flush(); }

void table_member::discard_changes() { table_->discard(); }

void table_member::reload_from_files() { table_->refresh(); }

void table_member::release_locks() {
  if (share_) share_->unlock_all_records();
}

// Inside a transaction the engine's refresh and commit_pending do nothing:
// the transaction's own begin and commit do their work.
void table_member::before_write() { engine_->refresh(); }

void table_member::after_write() { engine_->commit_pending(); }

void table_member::write_failed() noexcept { engine_->drop_pending(); }

}  // namespace balnex::store
