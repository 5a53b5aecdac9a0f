// The save button of the settlement window: the settlement files onto the
// chosen removable drive, fixed drive or CD, and the serial on success.
//
// The window calls save_settlement() with the output it offered and the
// services it holds; the outcome tells it whether to close. Diskettes and
// drives go through write_drive_volumes (with DISKREADY and DISKFREE for
// drives A: and B:), CDs through write_cd. On success the run state
// stores the serial (once per run) and "Sikeres TB elszámolás készítés!"
// is shown. A drive folder, diskette or current folder that refuses the
// files is reported by its writer (write_refusal.h) and the outcome is
// `failed`: nothing of it is thrown.
#pragma once

#include <filesystem>
#include <string>

#include "platform/drive_kind.h"
#include "routines/date.h"
#include "routines/message_box.h"
#include "settlement/cd_writer.h"
#include "settlement/progress_sink.h"
#include "settlement/run_state.h"

namespace balnex::platform {
class drives;
class process_launcher;
}  // namespace balnex::platform

namespace balnex::store {
class table;
}

namespace balnex::settlement {

struct save_request {
  char letter = 'A';                                     // the chosen output
  platform::drive_kind kind = platform::drive_kind::none;
  std::filesystem::path drive_folder;  // the drive's current folder (not for a CD)
  std::string tbdb;                    // settlements per month
  Date datum1, datum2;
  bool evan = false;                   // the fund's client is installed
  std::filesystem::path work_folder;   // the program's current folder (CD files)
  std::filesystem::path createcd;      // the CD writer's program file
};

struct save_services {
  message_box& box;
  platform::drives& drives;
  platform::process_launcher& launcher;
  progress_sink& progress;
  cd_feedback& cd;
  settlement_run_state& state;
};

enum class save_outcome {
  window_stays,  // no period letter: the message was shown, nothing written
  failed,        // the window closes, the serial is not stored
  saved,         // the window closes, the serial is stored
};

// Throws std::invalid_argument for an output that is neither a removable
// nor a fixed drive nor a CD (the window never offers one).
save_outcome save_settlement(const save_request& request, store::table& tbfej,
                             store::table& tbforg, const save_services& with);

}  // namespace balnex::settlement
