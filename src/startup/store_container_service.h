// store_container_service: start-up's container work on the store's
// containers (store/container.h), and the current container the work
// areas find the core tables in.
#pragma once

#include <memory>

#include "startup/container_service.h"
#include "store/container/container.h"
#include "store/cursor/work_area.h"

namespace balnex {

class store_container_service final : public container_service {
 public:
  // `areas` (may be null) is told which container is current.
  store_container_service(store::vfs& fs, store::work_areas* areas) : fs_(fs), areas_(areas) {}
  ~store_container_service() override;

  // An old container is opened (which completes its journal) and the
  // tables are taken out of it; one that cannot be opened, being damaged,
  // is simply replaced. Creating anew is refused while the container is
  // open anywhere, which keeps a second copy of the program off the
  // current code's folder.
  void rebuild(const std::filesystem::path& code_folder) override;
  // A folder without a container (left alone in developer mode) gets one.
  void open_current(const std::filesystem::path& code_folder) override;
  // Closes the work areas' tables first: they belong to the container.
  void close_all() override;

  store::container* current() { return current_.get(); }
  // Rolls back the current container's open transaction; false when none.
  bool rollback_transaction();

 private:
  store::vfs& fs_;
  store::work_areas* areas_;
  std::unique_ptr<store::container> current_;
};

}  // namespace balnex
