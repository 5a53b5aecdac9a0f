// The save button's writing onto a removable or fixed drive: the header
// file and the data file, in volumes of 3600 records on a diskette in A:.
//
// The window resolves the drive's current folder and checks the drive
// itself; this writes the files and asks for each disk through the
// message box and `disk_ready` (the drive ready and empty, with the
// operator's retries). Every volume carries the same header. Files are
// written through platform::atomic_file.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "routines/message_box.h"
#include "settlement/progress_sink.h"

namespace balnex::store {
class table;
}

namespace balnex::settlement {

struct drive_target {
  std::filesystem::path folder;  // the drive's current folder
  bool ask_for_disk = false;     // drives A: and B:
  bool diskette = false;         // drive A: and removable: 3600 records a volume
  bool evan = false;             // the fund's client is installed (header name)
};

// `period` is mm + d (period_part). With records, asks before each volume
// for drives A: and B: "Kérem tegye be az " n ". lemezt a meghajtóba!" and
// calls disk_ready(); when that gives up, shows "A TB lemez másolása
// sikertelen!" and returns false (volumes already written stay); a folder
// or disk that refuses a file shows the same text with the reason
// (write_refusal.h) and returns false. A data file without records is
// written at once, without asking. True when every volume was written.
// Each file is written between progress.begin("Másolás", its full path)
// and progress.end().
bool write_drive_volumes(const drive_target& target, std::string_view period, store::table& tbfej,
                         store::table& tbforg, message_box& box,
                         const std::function<bool()>& disk_ready,
                         progress_sink& progress = silent_progress());

}  // namespace balnex::settlement
