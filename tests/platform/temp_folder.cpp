/*
 * Makes a uniquely named directory under the system's temporary path, lets a test fill it through
 * file() and folder(), and removes the whole tree in the destructor.
 */
#include "temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace balnex::platform::testing {

namespace fs = std::filesystem;

temp_folder::temp_folder() {
  std::string pattern = (fs::temp_directory_path() / "balnex-platform-XXXXXX").string();
  // mkdtemp overwrites the X's in the buffer itself, so pattern holds the real name only after
  // this call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

temp_folder::~temp_folder() {
  // With an error_code, a failed removal is reported there instead of throwing out of the
  // destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path temp_folder::file(const fs::path& relative, std::string_view content) const {
  const fs::path full = path_ / relative;
  // An ofstream creates no directories, so the parents of a nested path have to exist first.
  fs::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + full.string());
  return full;
}

fs::path temp_folder::folder(const fs::path& relative) const {
  const fs::path full = path_ / relative;
  fs::create_directories(full);
  return full;
}

}  // namespace balnex::platform::testing
