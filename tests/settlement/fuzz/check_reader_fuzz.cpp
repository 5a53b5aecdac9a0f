// libFuzzer entry of the data check's readers. Built only into the fuzz
// target (BALNEX_LIBFUZZER defined, -fsanitize=fuzzer), so that
// settlement_tests, which links every file of this folder, gets no second
// entry point.
#ifdef BALNEX_LIBFUZZER
#include "settlement/fuzz/check_reader_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return balnex::settlement::check::fuzz::check_reader_fuzz_one(data, size);
}
#endif
