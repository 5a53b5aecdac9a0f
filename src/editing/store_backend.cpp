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

void store_backend::begin_transaction() { transactions().begin(); }
bool store_backend::commit() {
  try {
    transactions().commit();
  } catch (const store::commit_conflict&) {
    return false;
  }
  return true;
}

void store_backend::rollback() {
  transactions().rollback();
  store::cursor& pointer = area().pointer();
  if (!pointer.eof() && pointer.recno() > area().table().record_count_with_deleted())
    pointer.go_to(pointer.recno());  // gone: lands at the end
}

void store_backend::append_blank() { area().pointer().append_blank(); }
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
