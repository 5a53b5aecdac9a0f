// The global settings table `balnex` of the program folder at start-up:
// the current code folder (aktdir) and the date of the 400-character
// settlement record (tb400dat).
//
// The caller's use_guard on the table is taken exclusively here while the
// table is changed and left shared afterwards, so the running copy keeps
// every other copy off the program folder (use_guard.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "routines/date.h"
#include "routines/environment.h"
#include "routines/message_box.h"
#include "startup/code_folders.h"
#include "startup/use_guard.h"
#include "store/table/table.h"

namespace balnex {

// The date stored in an empty tb400dat.
Date default_tb400dat();

// aktdir moved onto the program folder: the program folder followed by the
// stored value's last path component (after its last "\" or "/"); the
// program folder alone when the value has none.
std::string reroot_aktdir(std::string_view stored, const std::string& program_folder);

// Step 8: takes the guard, adds tb400dat when missing, re-roots aktdir,
// sets aktualis, maktualis and pecset6 (today on or after tb400dat; an
// empty date counts as earlier than today). A table without a record gets
// one.
void read_global_settings(environment& env, store::vfs& fs, use_guard& guard,
                          const store::table_options& options, Date today);

// Step 18: aktualis and maktualis from aktdir again, and an empty tb400dat
// set to 2024.06.16 (pecset6 follows the stored date). When aktdir does not
// name one of `folders`, the first of them becomes the current one: it is
// stored in aktdir and the user is told. Returns the current folder.
// REQUIRES: folders is not empty.
code_folder settle_current_folder(environment& env, store::vfs& fs, use_guard& guard,
                                  const store::table_options& options, Date today,
                                  const std::vector<code_folder>& folders, message_box& box);

// The message for an aktdir that names no code folder.
std::string missing_folder_text(const std::string& aktualis, const code_folder& chosen);

}  // namespace balnex
