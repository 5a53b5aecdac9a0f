// Writing the fund's header and data files from the work tables.
//
// A file is the table's records (deleted ones skipped) in storage order,
// each as its field bytes at full width (the tables hold code page 1250
// text, one byte per character) followed by CR LF, and one byte 26 at the
// end. Files are written through platform::atomic_file, so a failure never
// leaves a half-written file under the final name. Called by the
// settlement run and its hand-over writers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace balnex::store {
class table;
}

namespace balnex::settlement {

// Records not marked deleted.
std::size_t live_records(store::table& work_table);

// The file text of `count` live records starting at the `first` (0-based);
// all of them by default. Throws std::invalid_argument for a table whose
// record is neither a header nor a data record of the fund's layouts.
std::string file_bytes(store::table& work_table, std::size_t first = 0,
                       std::size_t count = static_cast<std::size_t>(-1));

// platform::write_file_atomically(path, file_bytes(work_table, first,
// count)), without holding the whole file in memory: it is written in
// pieces while the records are read. Throws as both (std::system_error
// naming the path when the folder or the disk refuses).
void write_table_file(const std::filesystem::path& path, store::table& work_table,
                      std::size_t first = 0, std::size_t count = static_cast<std::size_t>(-1));

}  // namespace balnex::settlement
