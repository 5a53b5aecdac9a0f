// reindex_plan: the tables the reindexing ("indexel") rebuilds, in its
// order, each with where it is found and its tags as the program defines
// them (store/table/schema.h): cikkek, forg, forgdat, forghely and forgtet
// of the current code's container; xtbforg of the code folder; oep of the
// data folder; bnotorzs of the data folder, only when the diagnosis list
// is there (vanbno).
//
// xtbforg is the table the settlement data check fills in the code folder
// from a settlement data file it reads back; its identifier field is
// VENYAZON, and its tag venyaz is built on that field. A code folder
// without xtbforg (it is a work table, made anew by the data check) has
// nothing of it to index, and the table is left out.
//
// cikkek keeps any other tag it has; every other table ends with exactly
// the tags listed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "store/container/container.h"
#include "store/table/field_def.h"

namespace balnex::maintenance {

struct reindex_table {
  std::string name;            // as the list shows it
  std::filesystem::path path;  // where it is; it may be missing
  std::vector<store::tag_def> tags;
  bool keeps_other_tags = false;
};

std::vector<reindex_table> reindex_plan(store::container& current,
                                        const std::filesystem::path& program_folder, bool vanbno);

}  // namespace balnex::maintenance
