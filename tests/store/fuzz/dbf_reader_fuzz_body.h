// The body of the table-reader fuzz target, shared by the libFuzzer entry
// (dbf_reader_fuzz.cpp) and the seeded mutation test in store_tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace balnex::store::fuzz {

// Opens the bytes as a table in memory and reads every record and field;
// when the table opens, also deletes, recalls, appends and packs, and
// checks that the result opens again. Returns 0; a fault shows as a crash,
// a sanitizer report or an exception other than store_error.
int dbf_reader_fuzz_one(const std::uint8_t* data, std::size_t size);

}  // namespace balnex::store::fuzz
