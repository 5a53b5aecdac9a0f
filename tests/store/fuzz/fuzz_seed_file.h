// For the libFuzzer entries: when BALNEX_FUZZ_SEED_DIR names a folder, the
// target's seed is written into it as a file, so that a run can start from
// a sound input (`BALNEX_FUZZ_SEED_DIR=corpus index_reader_fuzz corpus`).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace balnex::store::fuzz {

inline void write_seed_file(std::string_view name, const std::vector<std::byte>& seed) {
  const char* dir = std::getenv("BALNEX_FUZZ_SEED_DIR");
  if (!dir || !*dir) return;
  std::filesystem::create_directories(dir);
  std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
}

}  // namespace balnex::store::fuzz
