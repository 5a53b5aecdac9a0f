// The body of the fuzz target of the data check's readers, shared by the
// libFuzzer entry (check_reader_fuzz.cpp) and the seeded mutation test in
// settlement_tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace balnex::settlement::check::fuzz {

// Reads the bytes as a header file and as a data file in both layouts,
// builds the files back, totals, shows and edits every cell of the first
// rows, and reads the name rules on a name made of the bytes. Returns 0; a
// fault shows as a crash, a sanitizer report, an exception, or an abort
// with the broken promise on stderr.
int check_reader_fuzz_one(const std::uint8_t* data, std::size_t size);

}  // namespace balnex::settlement::check::fuzz
