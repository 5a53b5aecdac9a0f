// backup_run: the rules of "Adatok mentése" of the backup window: the
// global settings table, the company list and every company folder's
// tables, indexes and container copied into a new time-stamped folder
// "GYF_MENT_yyyymmdd_hhmmss" in the chosen place, and a line per company
// saying whether its copy is complete ("=SIKERES") or not ("=NEM").
//
// Only closed, consistent tables are copied: the run closes every table of
// the session, and holds the tables of the program folder and of every
// company folder for exclusive use and every company container's commit
// lock while it copies (data_hold.h); another desk that has a table open
// refuses the backup before anything is made, with a message naming the
// file. The copies go into a folder of another name first and take the
// backup folder's name when they are complete and synced, so a backup
// broken off half-way never looks like one to the restore; a failure of the
// drive is told with the system's reason and leaves no backup folder.
//
// The current container stays open (it is checkpointed instead of being
// closed and opened again: the same state for the rest of the run).
// Messages go through the message box (backup_messages.h).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "routines/message_box.h"
#include "store/cursor/work_area.h"

namespace balnex::maintenance {

struct backup_services {
  store::work_areas& areas;  // the program folder, the session's files and current container
  platform::clock& clock;
  message_box& mb;
  std::function<void()> copied = {};  // after each file copied (tests break off there)
};

enum class backup_outcome { no_location, folder_not_made, nothing_to_save, in_use, failed, done };

struct backup_result {
  backup_outcome outcome = backup_outcome::failed;
  std::filesystem::path folder;  // the backup folder made, when done
  std::string report;            // one line per company: code + "=SIKERES" or "=NEM"
};

backup_result run_backup(const backup_services& with, const std::filesystem::path& location);

}  // namespace balnex::maintenance
