#include "editing/store_backend.h"

#include "store/container/commit_conflict.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"

namespace balnex::editing {

store::work_area& store_backend::area() {
  store::work_area* a = areas_.selected();
  if (a == nullptr) throw store::store_error("the record controller needs a selected table");
  return *a;
}

store::transaction_engine& store_backend::transactions() {
  store::container* c = areas_.current_container();
  if (c == nullptr)
    throw store::store_error("the record controller's transaction needs the company's database");
  return c->transactions();
}

bool store_backend::bof() { return area().pointer().bof(); }
bool store_backend::eof() { return area().pointer().eof(); }
std::uint32_t store_backend::recno() { return area().pointer().recno(); }
std::uint32_t store_backend::record_count() { return area().table().record_count_with_deleted(); }
void store_backend::go_top() { area().pointer().go_top(); }
void store_backend::go_bottom() { area().pointer().go_bottom(); }
void store_backend::skip(int records) { area().pointer().skip(records); }
void store_backend::go_to(std::uint32_t recno) { area().pointer().go_to(recno); }

// A free table has no journal, and holding its changes back until Save
// would hold its append lock for the whole edit, so that no other desk
// could open or write the table meanwhile. Its edit is written as it is
// made, under the record lock the controller holds, and a rollback puts
// the record's bytes back and deletes the records the edit appended. When
// a container is current its transaction runs alongside, for what the
// form writes into the company's tables during the edit.
void store_backend::begin_transaction() {
  store::work_area& a = area();
  if (a.in_container()) {
    transactions().begin();
    return;
  }
  free_edit e;
  e.alias = a.alias();
  if (!a.pointer().eof()) {
    e.recno = a.pointer().recno();
    e.before = std::string(a.table().record(e.recno).bytes());
  }
  if (areas_.current_container()) transactions().begin();
  free_ = std::move(e);
}

bool store_backend::commit() {
  const bool free = free_.has_value();
  if (!free || areas_.current_container()) {
    try {
      transactions().commit();
    } catch (const store::commit_conflict&) {
      return false;  // the edit stays open, the free table's edit with it
    }
  }
  free_.reset();
  return true;
}

void store_backend::rollback() {
  if (free_) {
    const free_edit e = std::move(*free_);
    free_.reset();
    if (store::container* c = areas_.current_container())
      if (c->transactions().in_transaction()) c->transactions().rollback();
    if (store::work_area* f = areas_.find(e.alias)) restore(*f, e);
  } else {
    transactions().rollback();
  }
  store::cursor& pointer = area().pointer();
  if (!pointer.eof() && pointer.recno() > area().table().record_count_with_deleted())
    pointer.go_to(pointer.recno());  // gone: lands at the end
}

void store_backend::append_blank() {
  store::work_area& a = area();
  a.pointer().append_blank();
  if (free_ && a.alias() == free_->alias) free_->appended.push_back(a.pointer().recno());
}

void store_backend::restore(store::work_area& a, const free_edit& e) {
  store::tagged_table& t = a.table();
  if (e.recno != 0 && e.recno <= t.record_count_with_deleted()) {
    const std::string_view before = e.before;
    for (std::size_t f = 0; f < t.fields().size(); ++f) {
      const store::field_slot& s = t.fields()[f];
      t.replace_raw(e.recno, f, before.substr(std::size_t(s.offset), std::size_t(s.def.width)));
    }
    const bool was_deleted = before.front() == '*';
    if (t.is_deleted(e.recno) != was_deleted) {
      if (was_deleted) t.delete_record(e.recno);
      else t.recall(e.recno);
    }
  }
  // An abandoned append cannot leave the file: it goes blank and deleted.
  for (std::uint32_t r : e.appended) {
    if (r > t.record_count_with_deleted() || t.is_deleted(r)) continue;
    for (std::size_t f = 0; f < t.fields().size(); ++f)
      t.replace_raw(r, f, std::string(std::size_t(t.fields()[f].def.width), ' '));
    t.delete_record(r);
  }
  if (e.recno != 0 && !t.is_deleted(e.recno)) {
    a.pointer().go_to(e.recno);
  } else {
    a.pointer().go_bottom();
    a.pointer().skip(1);
  }
}
bool store_backend::lock_current() { return area().lock_current(); }
void store_backend::unlock_records() { area().unlock_all(); }
void store_backend::delete_current() { area().pointer().delete_record(); }

selection_mark store_backend::selection() {
  store::work_area* a = areas_.selected();
  if (a == nullptr) return {};
  return {a->alias(), a->pointer().order()};
}

void store_backend::reselect(const selection_mark& mark) {
  if (mark.area.empty()) {
    areas_.select_none();
    return;
  }
  areas_.select(mark.area);
  store::cursor& pointer = area().pointer();
  if (pointer.order() != mark.order) pointer.set_order(mark.order);
  pointer.show_deleted(false);
}

}  // namespace balnex::editing
