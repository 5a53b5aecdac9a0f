#include "startup/store_container_service.h"

#include "startup/folder_tables.h"
#include "store/table/schema.h"

namespace balnex {

store_container_service::~store_container_service() {
  if (areas_ != nullptr && current_) {
    areas_->close_all();
    areas_->set_current_container(nullptr);
  }
}

void store_container_service::rebuild(const std::filesystem::path& code_folder) {
  if (store::container::exists(fs_, code_folder)) {
    std::unique_ptr<store::container> old;
    try {
      old = store::container::open(fs_, code_folder);
    } catch (const store::store_error&) {
      // A damaged container is what the rebuild is for: create() below
      // replaces it, and refuses to when it is in use anywhere.
    }
    if (old) {
      for (std::string_view name : container_rebuild_removed) old->remove_table(name);
      old->close();
    }
  }
  store::container::create(fs_, code_folder);
  auto fresh = store::container::open(fs_, code_folder);
  for (std::string_view name : store::container_tables())
    fresh->add_table(name, require_table_file(code_folder, name));
  fresh->close();
}

void store_container_service::open_current(const std::filesystem::path& code_folder) {
  close_all();
  // Only in developer mode can a folder come here without one: it gets one
  // rather than a start that fails.
  if (!store::container::exists(fs_, code_folder)) rebuild(code_folder);
  current_ = store::container::open(fs_, code_folder);
  if (areas_ != nullptr) areas_->set_current_container(current_.get());
}

void store_container_service::close_all() {
  if (!current_) return;
  if (areas_ != nullptr) {
    areas_->close_all();
    areas_->set_current_container(nullptr);
  }
  auto closing = std::move(current_);
  closing->close();
}

bool store_container_service::rollback_transaction() {
  if (!current_ || !current_->is_open()) return false;
  auto& engine = current_->transactions();
  if (!engine.in_transaction()) return false;
  engine.rollback();
  return true;
}

}  // namespace balnex
