// A temporary folder for one test, removed with everything in it when the
// test ends, and small helpers to lay out files in it.
#pragma once

#include <filesystem>
#include <string_view>

namespace balnex::platform::testing {

class temp_folder {
 public:
  temp_folder();
  ~temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Makes the file (and the folders above it) holding `content`.
  std::filesystem::path file(const std::filesystem::path& relative,
                             std::string_view content = "x") const;
  std::filesystem::path folder(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace balnex::platform::testing
