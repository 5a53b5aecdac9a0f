// atomic_file: a file that appears under its name complete or not at all.
//
// Every file the program hands on (the fund's settlement files, FTP
// downloads, spreadsheets, report PDFs) is written through this. The bytes
// go to a temporary file of a fresh name in the target's own folder
// ("." + name + a unique part + ".part"), created exclusively and never
// through a link, so two writers of one target never share a temporary
// file and a link planted in the folder is never followed. commit() syncs
// the file, renames it over the target (a link standing at the target is
// replaced, not written through) and syncs the folder, so the new name
// survives a crash too. Until then the target keeps its old content; an
// object that goes without commit(), or a failing commit(), removes its
// temporary file.
//
// Failures throw std::filesystem::filesystem_error with the system's error
// code and the target's path (the user knows no temporary name).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace balnex::platform {

class atomic_file {
 public:
  // Creates the temporary file with permissions `mode` (less the umask).
  explicit atomic_file(std::filesystem::path target, mode_t mode = 0644);
  atomic_file(const atomic_file&) = delete;
  atomic_file& operator=(const atomic_file&) = delete;
  ~atomic_file();

  void write(std::string_view bytes);

  // For a library that writes the file itself by name (libxlsxwriter):
  // the temporary file, made and owned by this object.
  const std::filesystem::path& temporary_path() const { return temp_; }
  const std::filesystem::path& target() const { return target_; }

  void commit();

 private:
  [[noreturn]] void fail(int error) const;

  std::filesystem::path target_, temp_;
  int fd_ = -1;
  std::size_t written_ = 0, hinted_ = 0;
  bool committed_ = false;
};

// atomic_file(target, mode) with `bytes`, committed.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           mode_t mode = 0644);

}  // namespace balnex::platform
