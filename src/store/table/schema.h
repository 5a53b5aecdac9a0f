// The program's own tables: every field and index tag, in one place.
//
// Start-up's schema upgrade, the installation template, the reindexing and
// the creation of work tables all read these definitions; no other file
// declares a table's shape. Fields are listed in file order. Where a width
// is the program's own choice, the definition says so in schema.cpp.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/table/field_def.h"

namespace balnex::store {

// Where a table lives.
enum class table_home {
  program_folder,  // balnex, cegek, w_fd, muvelet, meghajto
  data_folder,     // the shared catalogues: oep, bnotorzs, korrtip, nyomtip, orszag
  code_folder,     // the six core tables of a settlement code (in its container)
  code_work,       // settlement work tables of a code folder, free tables by full path
  program_work,    // work tables of the program folder, made anew by the work that uses them
};

struct table_def {
  std::string name;
  table_home home;
  std::vector<field_def> fields;
  std::vector<tag_def> tags;

  // nullptr when the table has no field of that name (compared without case).
  const field_def* field(std::string_view field_name) const;
};

// Every table of the program, in a fixed order.
std::span<const table_def> all_tables();

// The definition of a table by name, compared without letter case; throws
// std::out_of_range for a name that is not one of the program's tables.
const table_def& table_definition(std::string_view name);

// The tables that live in one kind of folder, in the order of all_tables().
std::vector<const table_def*> tables_in(table_home home);

// The core tables that a code folder's container lists, in this order:
// ceg, cikkek, forg, forghely, forgtet, forgdat.
std::span<const std::string_view> container_tables();

}  // namespace balnex::store
