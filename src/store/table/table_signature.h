// table_signature: the stamp of a table file that its index file keeps, so
// that an index built for another state of the table is never used.
//
// The 32 bytes cover what the keys depend on (the field layout and the code
// page) and what any writer of the table, another program included, cannot
// help changing: the record count, the file's size and its modification
// time. tagged_table stores the signature in the index at every flush,
// after the table's pages are written, and compares it on open; any
// difference leads to a rebuild of the tags.
//
//   bytes  0- 7  hash of the layout (names, types, widths, decimals,
//                offsets, header and record length, version, code page)
//   bytes  8-11  record count, deleted records included
//   bytes 12-19  file size
//   bytes 20-27  modification time in nanoseconds (vfs::mtime_ns)
//   bytes 28-31  "TSG1", the form of this stamp
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "store/index/index_header.h"
#include "store/table/table.h"
#include "store/file/vfs.h"

namespace balnex::store {

table_signature make_table_signature(const table_layout& layout, std::uint32_t records,
                                     std::uint64_t file_size, std::int64_t mtime_ns);

// What differs between two signatures, in words, for a message.
std::string describe_signature_difference(const table_signature& stored,
                                          const table_signature& now);

// The signature of the table as its file is now. Call it after the table's
// changes are flushed.
table_signature current_table_signature(vfs& fs, table& t);

}  // namespace balnex::store
