// Filling the program's globals (the environment) at start-up: the start
// values, the folders of the program folder and the flags that come from
// files being there.
#pragma once

#include <filesystem>

#include "platform/drives.h"
#include "routines/environment.h"

namespace balnex {

// The e-reporting client, a program installed apart from this one.
inline constexpr const char* ejelent_program = "c:\\ejelent\\ejelent.exe";
inline constexpr const char* ejelent_folder = "c:\\ejelent";

// Step 4: a fresh environment's start values; fokonyvtar and kurdir are
// the program folder (no trailing separator), j_fejl the developer mode.
void set_start_values(environment& env, const std::filesystem::path& program_folder,
                      bool developer_mode);

// Step 10: vanbno, the diagnosis list data/bnotorzs.dbf is there.
void set_vanbno(environment& env);

// Step 12: home_path, excel_path and tb_path (with a trailing separator),
// making the folders excel and tbfelad when missing. A folder that is there
// in another letter case is used as it is spelled.
void set_folder_paths(environment& env);

// Step 21: evan, the client program is there; ejelent_folder, its folder is
// (the menu shows the e-report button by it).
void set_ejelent_flags(environment& env, platform::drives& drives);

// The program folder of the environment as a path.
std::filesystem::path program_folder_of(const environment& env);

// A folder's path as the environment keeps it: no trailing separator, or
// with one.
std::string folder_text(const std::filesystem::path& folder);
std::string folder_text_with_separator(const std::filesystem::path& folder);

}  // namespace balnex
