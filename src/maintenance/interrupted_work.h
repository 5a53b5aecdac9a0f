// interrupted_work: what start-up runs to finish the all-or-nothing work a
// killed run left half done, and tells the user of. Over the whole program
// folder, before its settings are read: a restore of a backup (it may
// replace the settings table itself) and a console command on a free table
// (undone). On each code folder, before its tables are used: the deletion
// of old prescriptions and the year-end closing of that folder.
//
// Throws store_error when another user has the files open or they cannot
// be put right (start-up then tells the user why and does not go on).
#pragma once

#include <filesystem>

#include "routines/message_box.h"
#include "store/file/lock_vfs.h"

namespace balnex::maintenance {

void finish_interrupted_program_work(store::lock_vfs& files,
                                     const std::filesystem::path& program_folder, message_box& mb);
void finish_interrupted_work(store::lock_vfs& files, const std::filesystem::path& code_folder,
                             message_box& mb);

}  // namespace balnex::maintenance
