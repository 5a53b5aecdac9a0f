// company_tables: where the company forms find the program folder and
// its settings table balnex, and the reading and writing of the settings
// date tb400dat through an open work area. Qt-free.
#pragma once

#include <filesystem>
#include <string>

#include "routines/date.h"
#include "routines/environment.h"
#include "store/cursor/work_area.h"

namespace balnex::masterdata {

// The program folder: fokonyvtar, or the work areas' own when it is unset.
std::filesystem::path program_folder(const environment& env, store::work_areas& areas);

// The settings table's one record; the cursor of `balnex` is put on it
// (a blank record is appended to an empty table).
store::cursor& settings_record(store::work_areas& areas, const std::string& alias);

// The current settlement code: the last six characters of aktdir, trimmed.
std::string current_code_of(std::string_view aktdir);

}  // namespace balnex::masterdata
