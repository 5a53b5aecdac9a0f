// The program's drive routines: DISKREADY, DISKSIZE, DISKFREE, DRIVESPACE,
// PERIFERIA.
//
// The settlement writer and the exchange screens use them to check a
// floppy or memory stick before writing, and to list the drives the user
// may choose. They ask the drives service and talk to the user only
// through their own two messages; nothing else is shown, whatever state
// the drive is in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "routines/message_box.h"

namespace balnex::platform {

inline constexpr std::string_view text_drive_not_ready = "A meghajtó nem üzemkész !";
inline constexpr std::string_view text_disk_not_empty = "A meghajtóban lévő lemez nem üres!";

// True when the drive can be read. Otherwise asks "A meghajtó nem
// üzemkész !" (stop icon, OK and Cancel, no title) and tries again after
// OK; Cancel gives false.
bool DISKREADY(drives& d, message_box& box, char letter);

// Total size of the medium in bytes; -1 when it cannot be read.
std::int64_t DISKSIZE(drives& d, char letter);

// True when nothing is stored on the medium. Otherwise asks "A meghajtóban
// lévő lemez nem üres!" (stop icon, OK and Cancel, no title) and looks again
// after OK; Cancel gives false. A drive that cannot be read is not taken
// for empty: it gets the not-ready question instead.
bool DISKFREE(drives& d, message_box& box, char letter);

// Free space in bytes; -1 when it cannot be read. Never asks anything.
std::int64_t DRIVESPACE(drives& d, char letter);

// A row of the drive list the exchange and settlement screens offer:
// `megh` is the letter and colon ("E:"), `nev` its caption.
struct drive_row {
  std::string megh;
  std::string nev;
};

// Empties `rows`, then adds, from A: to Z:, every drive whose kind digit
// (drive_kind.h) is in `kinds`, with its caption. Returns true.
bool PERIFERIA(drives& d, std::string_view kinds, std::vector<drive_row>& rows);

}  // namespace balnex::platform
