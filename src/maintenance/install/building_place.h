// building_place: the temporary name beside its final place under which an
// installation builds a folder or a file before renaming it into place.
//
// The name is ".<final name>.<host>_<pid>_<random>.installing": unique to
// the process, so two installations onto one target at the same moment
// never build in one place. Making a place first removes the leftovers of
// killed installations for the same final name: those of this machine
// whose process is gone, and the name without a token that older versions
// used. A place of another machine is left alone (its process cannot be
// asked after). The object removes its place, when the rename did not take
// it away, when it goes.
#pragma once

#include <filesystem>

namespace balnex::maintenance {

class building_place {
 public:
  explicit building_place(const std::filesystem::path& final_place);
  ~building_place();
  building_place(const building_place&) = delete;
  building_place& operator=(const building_place&) = delete;

  // Nothing is there yet: the caller creates the folder or file.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace balnex::maintenance
