// The body of the index-reader fuzz target, shared by the libFuzzer entry
// (index_reader_fuzz.cpp) and the seeded mutation test in store_tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace balnex::store::fuzz {

// The sound index file of the fixture table: the seed to mutate.
const std::vector<std::byte>& index_reader_seed();

// Uses the bytes as the index file of a fixed table, as they are and with
// the header's checksum made to fit (so that damage inside the header is
// read too): the index alone (open, check, every tag walked both ways,
// seeks, an insert and an erase), then the table with the index beside it
// (every order walked by a cursor, seeks, writes). Returns 0; a fault shows
// as a crash, a sanitizer report, an exception other than store_error, an
// endless walk, or an index that was rebuilt and still does not match the
// table (each aborts).
int index_reader_fuzz_one(const std::uint8_t* data, std::size_t size);

}  // namespace balnex::store::fuzz
