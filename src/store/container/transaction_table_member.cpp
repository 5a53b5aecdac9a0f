#include "store/container/transaction_table_member.h"

namespace balnex::store {

table_member::table_member(tagged_table& table, std::string table_name, std::string index_name,
                           table_share* share)
    : table_(&table),
      table_name_(std::move(table_name)),
      index_name_(std::move(index_name)),
      share_(share),
      auto_flush_before_(table.auto_flush()) {
  table_->set_auto_flush(false);
}

table_member::~table_member() { table_->set_auto_flush(auto_flush_before_); }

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

}  // namespace balnex::store
