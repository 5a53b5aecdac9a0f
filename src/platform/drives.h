// drives: the drive letters A: to Z: as the program sees them.
//
// The program was written for a system with drive letters; every drive
// probe (readiness, size, free space, the drive lists of the exchange and
// settlement screens) and every fixed path such as c:\ejelent goes through
// this interface. system_drives answers from the machine and its drive map;
// drive_table is the double that tests fill.
//
// Letters are accepted in either case; a character outside A..Z is a letter
// without a drive. No call shows anything to the user or throws for a
// missing or unreadable drive: those are ordinary answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/drive_kind.h"

namespace balnex::platform {

struct drive_space {
  std::uint64_t total = 0;  // bytes of the medium
  std::uint64_t free = 0;   // bytes the program may still write
  // Nothing is stored on the medium. For a whole file system this is
  // "total minus the free blocks is zero"; for a folder that stands in for
  // a drive it is "the folder has no entries".
  bool empty = false;
};

class drives {
 public:
  virtual ~drives() = default;

  // drive_kind::none when nothing is behind the letter.
  virtual drive_kind kind(char letter) = 0;
  // The folder that stands for the drive's root; nullopt when the letter
  // has none (no drive, or a removable drive known only by its kind).
  virtual std::optional<std::filesystem::path> root(char letter) = 0;
  // The drive's root exists and can be read.
  virtual bool ready(char letter) = 0;
  // nullopt when the drive is not ready or its size cannot be read.
  virtual std::optional<drive_space> space(char letter) = 0;
};

}  // namespace balnex::platform
