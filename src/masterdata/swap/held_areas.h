// held_areas: the tables a piece of work that replaces them on disk has
// opened in work areas of the session for exclusive use (the deletion of
// old prescriptions, the year-end closing), closed together, the last
// opened first.
//
// Nothing is written through them: they are read, and their files are
// replaced by prepared ones, so closing them writes nothing and a close
// that fails has lost nothing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/cursor/work_area.h"

namespace balnex::masterdata {

class held_areas {
 public:
  explicit held_areas(store::work_areas& areas) : areas_(areas) {}
  ~held_areas() { drop(); }
  held_areas(const held_areas&) = delete;
  held_areas& operator=(const held_areas&) = delete;

  // Opens the table for exclusive use under `alias`, in record order or
  // in the order of `tag`.
  store::work_area& open(const std::filesystem::path& table, const std::string& alias,
                         const std::string& tag = {});
  store::tagged_table& table(std::string_view alias) { return areas_.area(alias).table(); }

  // Closes them all; throws what a close throws (the others are closed
  // all the same).
  void close();
  // Closes them all, whatever happens.
  void drop() noexcept;

 private:
  store::work_areas& areas_;
  std::vector<std::string> opened_;
};

}  // namespace balnex::masterdata
