/*
 * Turns the text of a mount list into a sorted list of media. parse_mounts splits and decodes the
 * lines; find_media then filters by mount point, reduces the device to its name below /dev and
 * looks that name up in sysfs. A removable flag that cannot be read counts as not set, so such a
 * mount is left out and no error is raised.
 */
#include "platform/mount_table.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

// "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash without three octal digits after it
// is copied as it stands.
std::string unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// The views point into the caller's text, which must outlive them. Runs of blanks count as one
// separator.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < line.size()) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const auto end = std::min(line.find_first_of(" \t", at), line.size());
    out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

bool under_media_folder(const fs::path& mount_point, const std::vector<fs::path>& folders) {
  const std::string text = mount_point.lexically_normal().string();
  return std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder_path) {
    std::string folder = folder_path.lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The character after the folder must be "/", so "/media/usb" lies under "/media" but
    // "/media2" does not.
    return text == folder ||
           (text.size() > folder.size() && text.compare(0, folder.size(), folder) == 0 &&
            text[folder.size()] == '/');
  });
}

bool read_flag(const fs::path& file) {
  std::ifstream in(file);
  char c = 0;
  return in.get(c) && c == '1';
}

// sdb1 -> sdb, mmcblk0p1 -> mmcblk0, nvme0n1p2 -> nvme0n1.
std::string disk_of_partition(std::string name) {
  const auto digits = name.find_last_not_of("0123456789");
  if (digits == std::string::npos || digits + 1 == name.size()) return name;
  name.erase(digits + 1);
  // The "p" goes only when a digit stands before it: "mmcblk0p1" is cut to "mmcblk0p" and then
  // "mmcblk0", while "sdp1" ends as "sdp".
  if (name.size() >= 2 && name.back() == 'p' &&
      std::isdigit(static_cast<unsigned char>(name[name.size() - 2]))) {
    name.pop_back();
  }
  return name;
}

bool removable_block_device(std::string_view device_name, const fs::path& sysfs_root) {
  const std::string name(device_name);
  std::error_code ec;
  const fs::path whole = sysfs_root / "block" / name / "removable";
  // The full name is tried first because a whole disk can end in a digit: "mmcblk0" would
  // otherwise be cut to "mmcblk".
  if (fs::exists(whole, ec)) return read_flag(whole);
  return read_flag(sysfs_root / "block" / disk_of_partition(name) / "removable");
}

// Links below /dev are followed to the device they name; a link that cannot be resolved keeps its
// own path. A source outside /dev, such as "tmpfs", gives an empty name, which find_media skips.
std::string device_name(const std::string& device) {
  std::string path = device;
  std::error_code ec;
  if (path.rfind("/dev/", 0) == 0) {
    const auto real = fs::canonical(path, ec);
    if (!ec) path = real.string();
  }
  if (path.rfind("/dev/", 0) != 0) return {};
  return path.substr(5);
}

}  // namespace

std::vector<mount_entry> parse_mounts(std::string_view text) {
  std::vector<mount_entry> out;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const auto parts = fields(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (parts.size() < 3) continue;
    out.push_back({unescape(parts[0]), fs::path(unescape(parts[1])), unescape(parts[2])});
  }
  return out;
}

std::vector<fs::path> standard_media_folders() { return {"/media", "/run/media", "/mnt"}; }

std::vector<mounted_medium> find_media(const std::vector<mount_entry>& mounts,
                                       const std::vector<fs::path>& media_folders,
                                       const fs::path& sysfs_root) {
  std::vector<mounted_medium> media;
  for (const auto& mount : mounts) {
    if (!under_media_folder(mount.mount_point, media_folders)) continue;
    const std::string name = device_name(mount.device);
    if (name.empty() || name.find('/') != std::string::npos) continue;
    // CD drives are recognised by name alone, without asking sysfs.
    if (name.rfind("sr", 0) == 0) {
      media.push_back({mount.mount_point, drive_kind::cd});
    } else if (removable_block_device(name, sysfs_root)) {
      media.push_back({mount.mount_point, drive_kind::removable});
    }
  }
  // std::unique drops only neighbouring duplicates, so the sort has to come first.
  std::sort(media.begin(), media.end(), [](const mounted_medium& a, const mounted_medium& b) {
    return a.mount_point < b.mount_point;
  });
  media.erase(std::unique(media.begin(), media.end(),
                          [](const mounted_medium& a, const mounted_medium& b) {
                            return a.mount_point == b.mount_point;
                          }),
              media.end());
  return media;
}

}  // namespace balnex::platform
