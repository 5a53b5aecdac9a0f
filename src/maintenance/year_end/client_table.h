// client_table: the year-end closing's part in the table of the fund's
// e-reporting client (c:\ejelent\ejelent.dbf): its rows dated in the
// closed year or earlier go.
//
// The table belongs to the client, which may keep an index of its own
// beside it (ejelent.cdx or another index file, in a format this program
// does not write). Packing would renumber the records under that index and
// leave it pointing at the wrong rows, and this program cannot rebuild it.
// So when any index file lies beside the table the rows are only marked
// deleted (the client's index stays valid: no record moves); without one
// the table is packed as well, and the rows are gone for good.
//
// Marking is done again harmlessly: the recovery of a closing killed after
// its tables took over runs it again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/drives.h"
#include "store/file/vfs.h"

namespace balnex::maintenance {

// The client's table, when both the client program and its table exist
// (found through the drive map, without regard to letter case).
std::optional<std::filesystem::path> client_table_to_clean(platform::drives& drives);

// Whether an index file (.cdx, .idx, .mdx, .ntx, any letter case) lies
// beside the table.
bool has_foreign_index(const std::filesystem::path& table);

struct client_cleaning {
  std::uint32_t marked = 0;  // rows marked deleted now
  bool packed = false;
};

// Marks deleted every row whose date `dat` is empty or in `year` or
// earlier, then packs the table unless an index lies beside it.
// REQUIRES: the caller holds the table for exclusive use. Throws
// store_error when the table cannot be read or has no date field `dat`.
client_cleaning clean_client_table(store::vfs& fs, const std::filesystem::path& table, int year);

}  // namespace balnex::maintenance
