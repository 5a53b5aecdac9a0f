// Shared helpers of the template tests: a temporary folder, the template
// written once per test program, table reading shortcuts and a runner for
// the system Python (which has the dbf and dbfread modules).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "store/table/table.h"

#include "support/python_runner.h"
#include "support/temp_folder.h"

namespace balnex::maintenance::testing {

using balnex::testing::temp_folder;

// The template, written by write_template into a folder that lives until
// the test program ends.
const std::filesystem::path& shared_template();

store::table open_read(const std::filesystem::path& file);

// Every table of the folder that the schema gives tags has an index file
// with exactly those tags, each with an entry per record, and the index
// fits the table as it is (opening it needs no rebuild).
void expect_tags_fit(const std::filesystem::path& folder);

using balnex::testing::run_python;
using balnex::testing::system_python_available;

}  // namespace balnex::maintenance::testing
