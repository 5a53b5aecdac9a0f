/*
 * Gives drive letters their folders and answers questions about them. The drive map is read once,
 * in the constructor, but each query goes through entry, which builds the letter table anew from
 * that map and the media mounted at the moment. A medium put in or taken out therefore shows at
 * the next query, and the letters of other media may shift with it.
 */
#include "platform/system_drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/case_insensitive_paths.h"

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

// 'A' gives 0 and 'Z' 25; a small letter would fall outside the table.
constexpr std::size_t index_of(char upper) { return static_cast<std::size_t>(upper - 'A'); }

// A file that cannot be opened reads as empty text.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  if (in) content << in.rdbuf();
  return content.str();
}

// The folder is the root of a file system of its own (a mounted medium),
// not a folder inside a larger one.
bool is_mount_root(const fs::path& folder) {
  struct stat self {
  }, parent{};
  if (::stat(folder.c_str(), &self) != 0 || ::stat((folder / "..").c_str(), &parent) != 0)
    return false;
  // A mounted file system has another device number than its parent folder. The topmost root is
  // its own parent, so there the equal inode decides.
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool folder_is_empty(const fs::path& folder) {
  std::error_code ec;
  // A folder that cannot be read also yields the end iterator; the error code keeps it from
  // passing for empty.
  return fs::directory_iterator(folder, ec) == fs::directory_iterator() && !ec;
}

}  // namespace

system_drives::system_drives(const fs::path& program_folder, system_drive_sources sources)
    : map_(read_drive_map(program_folder)),
      sources_(std::move(sources)),
      default_c_(resolve_case(program_folder / default_c_folder)) {
  if (map_.letters.count('C') == 0) {
    // Made here once; when it cannot be (a read-only installation), C: is
    // simply not ready and every write to it is refused and reported.
    std::error_code ignored;
    fs::create_directory(default_c_, ignored);
  }
}

system_drives::letter_table system_drives::current_letters() const {
  letter_table table;
  for (auto& e : table) e.kind = drive_kind::none;
  // Set before the map is applied, so that a C: named in the map replaces it.
  table[index_of('C')] = {drive_kind::fixed, default_c_};
  for (const auto& [letter, e] : map_.letters) table[index_of(letter)] = e;

  // Keeps a medium the map already names from getting a second letter. The paths are compared as
  // text first; equivalent then recognises the same folder under another name, such as a symbolic
  // link, and yields false when it fails.
  const auto mapped_folder = [&](const fs::path& folder) {
    return std::any_of(map_.letters.begin(), map_.letters.end(), [&](const auto& named) {
      const fs::path& mapped = named.second.folder;
      if (mapped.empty()) return false;
      std::error_code ec;
      return mapped.lexically_normal() == folder.lexically_normal() ||
             fs::equivalent(mapped, folder, ec);
    });
  };
  const auto media = find_media(parse_mounts(read_text(sources_.mounts_file)),
                                sources_.media_folders, sources_.sysfs_root);
  // Media take the letters from E on in the order found, passing over those in the map: with F
  // mapped, two media become E and G. Once Z is used up, the rest get no letter.
  char next = 'E';
  for (const auto& medium : media) {
    if (mapped_folder(medium.mount_point)) continue;
    while (next <= 'Z' && map_.letters.count(next) != 0) ++next;
    if (next > 'Z') break;
    table[index_of(next++)] = {medium.kind, medium.mount_point};
  }
  return table;
}

drive_map_entry system_drives::entry(char letter) const {
  const auto upper = drive_letter(letter);
  if (!upper) return {drive_kind::none, {}};
  return current_letters()[index_of(*upper)];
}

drive_kind system_drives::kind(char letter) { return entry(letter).kind; }

std::optional<fs::path> system_drives::root(char letter) {
  auto e = entry(letter);
  if (e.kind == drive_kind::none || e.folder.empty()) return std::nullopt;
  return std::move(e.folder);
}

bool system_drives::ready(char letter) {
  const auto folder = root(letter);
  std::error_code ec;
  // Listing a folder needs read permission and entering it needs execute permission, so both are
  // asked for.
  return folder && fs::is_directory(*folder, ec) && ::access(folder->c_str(), R_OK | X_OK) == 0;
}

std::optional<drive_space> system_drives::space(char letter) {
  if (!ready(letter)) return std::nullopt;
  const fs::path folder = *root(letter);
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
  drive_space result;
  // Blocks are counted in units of f_frsize: 1000 blocks of 4096 bytes are 4096000 bytes. Widening
  // comes before the multiplication so that large drives do not overflow.
  result.total = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
  // f_bavail leaves out blocks reserved for the superuser, so this is what an ordinary user can
  // fill.
  result.free = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  // A medium is empty when no block is in use. A plain folder shares its block counts with the
  // file system around it, so its entries are looked at instead.
  result.empty = is_mount_root(folder) ? info.f_blocks == info.f_bfree : folder_is_empty(folder);
  return result;
}

}  // namespace balnex::platform
