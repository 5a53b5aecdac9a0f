// system_drives: the drive letters of this machine.
//
// C: is the folder `c` of the program folder (default_c_folder, any letter
// case), made when the drives are set up if it is missing: never the
// machine's root, where a settlement run with tbcre would delete fej*.txt
// and frg*.txt and write its copies. Removable media and CDs mounted under
// /media, /run/media or /mnt (mount_table.h) get the letters from E: on, in
// the order of their mount points. The drive map file drives.map in the
// program folder (drive_map_file.h) can give any letter, C: included, to
// any folder and kind; letters it names are never given to media, and a
// medium mounted at a folder that the map already names gets no second
// letter. The map is read once, when the object is made; the mounts are
// read again on every call, so a memory stick put in while the program
// runs shows up at once.
//
// Size and free space come from statvfs of the letter's folder.
#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "platform/drive_map_file.h"
#include "platform/drives.h"
#include "platform/mount_table.h"

namespace balnex::platform {

// Drive C: without a drives.map line for it: this folder of the program
// folder.
inline constexpr const char* default_c_folder = "c";

// Where the machine's mount list and device facts are read; tests give
// their own files.
struct system_drive_sources {
  std::filesystem::path mounts_file = "/proc/self/mounts";
  std::filesystem::path sysfs_root = "/sys";
  std::vector<std::filesystem::path> media_folders = standard_media_folders();
};

class system_drives final : public drives {
 public:
  // Throws std::runtime_error when drives.map exists but cannot be read.
  // Makes the default C: folder when the map does not name C:.
  explicit system_drives(const std::filesystem::path& program_folder,
                         system_drive_sources sources = {});

  // The lines of drives.map that were skipped, for start-up to report.
  const std::vector<drive_map_problem>& map_problems() const { return map_.problems; }

  drive_kind kind(char letter) override;
  std::optional<std::filesystem::path> root(char letter) override;
  bool ready(char letter) override;
  std::optional<drive_space> space(char letter) override;

 private:
  using letter_table = std::array<drive_map_entry, 26>;
  letter_table current_letters() const;
  drive_map_entry entry(char letter) const;

  drive_map map_;
  system_drive_sources sources_;
  std::filesystem::path default_c_;
};

}  // namespace balnex::platform
