// Names for temporary files and their clean-up: RANDOMFILE, TEMP_DEL.
//
// Forms that write a work file (a report's data, a merge document) take a
// name from RANDOMFILE and remove every file of that name with TEMP_DEL
// when they are done.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace balnex::platform {

// "_" and seven characters (digits and capitals), a different name on
// every call during one run of the program.
std::string RANDOMFILE();

// Deletes the files of `folder` named `name` with any extension or none
// ("NAME", "name.dbf", "Name.cdx"), the name compared without regard to
// case and taken literally (no wildcards). A missing folder deletes
// nothing. Returns how many files went; a file that cannot be deleted
// throws std::filesystem::filesystem_error.
std::size_t TEMP_DEL(const std::filesystem::path& folder, std::string_view name);

}  // namespace balnex::platform
