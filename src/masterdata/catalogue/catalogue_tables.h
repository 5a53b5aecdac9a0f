// catalogue_tables: where the forms of the catalogues find their tables.
//
// The services (cikkek) and dispensing places (forghely) are tables of
// the current settlement code's database, opened by bare name; the fund
// catalogue (oep) is one free table for every code, in the data folder
// under the program folder. Qt-free.
#pragma once

#include <filesystem>
#include <string>

#include "store/cursor/work_area.h"

namespace balnex::masterdata {

inline std::string oep_table_path(const store::work_areas& areas) {
  return (areas.program_folder() / "data" / "oep").string();
}

}  // namespace balnex::masterdata
