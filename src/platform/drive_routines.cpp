/*
 * Answers questions about a drive from the drives service and lets the user retry where a drive
 * must be ready or empty. DISKREADY and DISKFREE ask the service afresh after each OK, while
 * DISKSIZE and DRIVESPACE turn a missing answer into -1 without a message. PERIFERIA goes through
 * the letters and keeps those of the wanted kinds.
 */
#include "platform/drive_routines.h"

#include <optional>

namespace balnex::platform {

namespace {

bool user_says_retry(message_box& box, std::string_view text) {
  message m;
  m.text = std::string(text);
  m.icon = mb_icon::stop;
  m.buttons = mb_buttons::ok_cancel;
  // Any answer but OK counts as giving up and ends the caller's loop.
  return box.show(m) == mb_answer::ok;
}

std::string caption(drive_kind kind, char letter) {
  switch (kind) {
    case drive_kind::removable:
      return letter == 'A' ? "Cserélhető eszköz (Floppy)" : "Cserélhető eszköz (PEN drive)";
    case drive_kind::fixed:
      return "Merevlemez";
    default:
      return "Hálózati meghajtó";
  }
}

}  // namespace

bool DISKREADY(drives& d, message_box& box, char letter) {
  while (!d.ready(letter)) {
    if (!user_says_retry(box, text_drive_not_ready)) return false;
  }
  return true;
}

std::int64_t DISKSIZE(drives& d, char letter) {
  const auto space = d.space(letter);
  return space ? static_cast<std::int64_t>(space->total) : -1;
}

bool DISKFREE(drives& d, message_box& box, char letter) {
  for (;;) {
    const auto space = d.space(letter);
    if (space && space->empty) return true;
    // One reading picks the question: none means not ready, one that is not empty means the disk
    // holds something.
    if (!user_says_retry(box, space ? text_disk_not_empty : text_drive_not_ready)) return false;
  }
}

std::int64_t DRIVESPACE(drives& d, char letter) {
  const auto space = d.space(letter);
  return space ? static_cast<std::int64_t>(space->free) : -1;
}

bool PERIFERIA(drives& d, std::string_view kinds, std::vector<drive_row>& rows) {
  rows.clear();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const drive_kind kind = d.kind(letter);
    // With kinds "23" the removable and fixed drives are listed.
    if (kinds.find(kind_digit(kind)) == std::string_view::npos) continue;
    rows.push_back({std::string(1, letter) + ":", caption(kind, letter)});
  }
  return true;
}

}  // namespace balnex::platform
