// libFuzzer entry of the index reader (see dbf_reader_fuzz.cpp for why it
// is built only into the fuzz target).
#ifdef BALNEX_LIBFUZZER
#include "store/fuzz/fuzz_seed_file.h"
#include "store/fuzz/index_reader_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  balnex::store::fuzz::write_seed_file("index_seed", balnex::store::fuzz::index_reader_seed());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return balnex::store::fuzz::index_reader_fuzz_one(data, size);
}
#endif
