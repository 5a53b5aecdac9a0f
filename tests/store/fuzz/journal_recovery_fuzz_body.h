// The body of the journal-recovery fuzz target, shared by the libFuzzer
// entry (journal_recovery_fuzz.cpp) and the seeded mutation test in
// store_tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace balnex::store::fuzz {

// The journal of the fixture's code folder, holding the frames of three
// commits that the process did not live to checkpoint: the seed to mutate.
const std::vector<std::byte>& journal_recovery_seed();

// Uses the bytes as the journal of a fixed code folder (its six core
// tables in a container), as they are and with the header and every frame
// resealed for the folder's container (so that damage inside frames gets
// past their checksums), and opens the container: a refused recovery must
// have written nothing; after one that went through, the tables are read
// and the container must open again with nothing left to apply. Returns 0;
// a fault shows as a crash, a sanitizer report or an exception other than
// store_error, or aborts.
int journal_recovery_fuzz_one(const std::uint8_t* data, std::size_t size);

}  // namespace balnex::store::fuzz
