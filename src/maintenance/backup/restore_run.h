// restore_run: the rules of "Visszaállítás" of the restore window: a backup
// folder copied back over the program folder, for the current company only
// or for every company together with the program folder's own tables, and
// then the program ends.
//
// All or nothing (restore_note.h): the backup is copied into a staging
// folder of the program folder and synced while the program still works
// as before (a backup that cannot be read is told, and nothing changes);
// then every table of the session is closed, the current container too,
// and the tables to be replaced are held for exclusive use with their
// containers closed everywhere (data_hold.h: another desk that works in
// them refuses the restore, and nothing changes); then the note says the
// prepared files take over and they are renamed into place. Killed before
// the note, the next start drops the staging folder; after it, it finishes
// the renames (finish_interrupted_restore). Either way it tells the user.
//
// A company's files are replaced one by one, found without regard to
// letter case; files of the company folder that the backup does not hold
// stay, as when they are copied over. Once the current container is
// closed the program must end: every outcome from there on sets the exit
// request menukilep after its message.
#pragma once

#include <filesystem>
#include <functional>

#include "routines/environment.h"
#include "routines/message_box.h"
#include "store/cursor/work_area.h"

namespace balnex::maintenance {

enum class restore_scope { current_code, all_codes };

enum class restore_point {
  staged,     // after each file copied into the staging folder
  switching,  // the note says they take over: done from here on
  renamed,    // after each rename
  finished,   // the staging folder and the note gone
};

struct restore_services {
  store::work_areas& areas;  // the program folder, the session's files and current container
  environment& env;          // tbkod, menukilep
  message_box& mb;
  std::function<void(restore_point)> reached = {};
};

enum class restore_outcome {
  declined,    // No to "Biztosan ?": nothing changed, the tables stay open
  nothing,     // no company folder to restore: nothing changed
  unreadable,  // the backup could not be copied: nothing changed
  in_use,      // another desk works in the data: nothing changed, the program ends
  failed,      // broken off before the note: nothing changed, the program ends
  unfinished,  // broken off after it: the next start completes it; the program ends
  done,
};

restore_outcome run_restore(const restore_services& with, const std::filesystem::path& backup,
                            restore_scope scope);

enum class restore_recovery { nothing, rolled_back, completed };

// Run at start, before any table of the program folder is read: finishes
// or drops a restore broken off there, and tells the user. Throws
// store_error when the files cannot be put right.
restore_recovery finish_interrupted_restore(store::lock_vfs& files,
                                            const std::filesystem::path& program_folder,
                                            message_box& mb);

}  // namespace balnex::maintenance
