// The removable media mounted on this machine, as system_drives gives them
// drive letters.
//
// A medium is a mount under one of the media folders (/media, /run/media,
// /mnt) whose device is a CD drive (/dev/sr*, kind cd) or a block device
// that the kernel marks removable (/sys/block/<disk>/removable is 1, kind
// removable). Other mounts are not drives of the program. The mount list,
// the media folders and the sysfs root are parameters so that tests can
// give their own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_kind.h"

namespace balnex::platform {

struct mount_entry {
  std::string device;
  std::filesystem::path mount_point;
  std::string fs_type;
};

// Lines of /proc/self/mounts; the octal escapes of blanks and the like
// (\040) are decoded. Lines with fewer than three fields are skipped.
std::vector<mount_entry> parse_mounts(std::string_view text);

struct mounted_medium {
  std::filesystem::path mount_point;
  drive_kind kind = drive_kind::removable;  // removable or cd
};

// The media among the mounts, ordered by mount point, so that the same set
// of media always gets the same letters. A mount point that appears twice
// is listed once.
std::vector<mounted_medium> find_media(const std::vector<mount_entry>& mounts,
                                       const std::vector<std::filesystem::path>& media_folders,
                                       const std::filesystem::path& sysfs_root);

// The folders under which media are mounted on this kind of system.
std::vector<std::filesystem::path> standard_media_folders();

}  // namespace balnex::platform
