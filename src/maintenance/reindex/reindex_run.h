// reindex_run: the rules of the reindexing window: every table of the
// plan (reindex_plan.h) held for exclusive use in turn, its tags removed
// (cikkek: kept) and then built one by one in the listed order, the window
// told of each tag just before it is built, with its table's record count
// (deleted records included).
//
// The tags are built on the table's own file, outside any transaction, as
// a pack is: the current container is checkpointed first, so no journal
// frame names an index file afterwards. A table another desk has open, or
// that cannot be opened or indexed, stops the run with a message naming
// it; the tables before it keep their new tags.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/reindex/reindex_plan.h"
#include "routines/message_box.h"
#include "store/cursor/work_area.h"

namespace balnex::maintenance {

struct reindex_row {
  std::string table, tag;
  std::uint32_t records = 0;  // deleted records included
};

struct reindex_services {
  store::work_areas& areas;
  message_box& mb;
  std::function<void(const reindex_row&)> building = {};  // before each tag is built
};

message reindex_question();      // "Indulhat az indexelés ?"
message reindex_done_message();  // "Állományok indexelése elkészült !"
message reindex_in_use_message(const std::string& file);
message reindex_failed_message(const std::string& table, const std::string& failure);

enum class reindex_outcome { done, stopped };

// REQUIRES: the session has no table of the plan open and no open
// transaction. Shows the closing message, or the one that stopped it.
reindex_outcome run_reindex(const reindex_services& with, const std::vector<reindex_table>& plan);

}  // namespace balnex::maintenance
