// interrupted_work: what start-up runs on each code folder before its
// tables are used, to finish the all-or-nothing work a killed run left
// half done: a restore of a backup (over the whole program folder: the
// first code folder's call finishes it, before any code folder's tables
// are upgraded), a console command on a free table of the program folder
// (undone), the deletion of old prescriptions and the year-end
// closing of that folder. Each tells the user what it found.
//
// Throws store_error when another user has the files open or they cannot
// be put right (start-up then ends in the error handler).
#pragma once

#include <filesystem>

#include "routines/message_box.h"
#include "store/file/lock_vfs.h"

namespace balnex::maintenance {

void finish_interrupted_work(store::lock_vfs& files, const std::filesystem::path& code_folder,
                             message_box& mb);

}  // namespace balnex::maintenance
