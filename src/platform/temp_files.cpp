#include "platform/temp_files.h"

#include <atomic>
#include <random>
#include <system_error>
#include <vector>

#include "platform/case_insensitive_paths.h"
#include "platform/name_fold.h"

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t name_space = 36ull * 36 * 36 * 36 * 36 * 36 * 36;  // seven base-36 digits

std::uint64_t first_number() {
  std::random_device device;
  return ((static_cast<std::uint64_t>(device()) << 32) | device()) % name_space;
}

}  // namespace

std::string RANDOMFILE() {
  // A counter from a random start: unique for the 78 billion names of one
  // run, and unlikely to meet the names of an earlier run.
  static std::atomic<std::uint64_t> next{first_number()};
  std::uint64_t number = next.fetch_add(1) % name_space;
  static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string name(8, '0');
  name[0] = '_';
  for (std::size_t i = 7; i >= 1; --i) {
    name[i] = digits[number % 36];
    number /= 36;
  }
  return name;
}

std::size_t TEMP_DEL(const fs::path& folder, std::string_view name) {
  if (name.empty()) return 0;
  const std::string wanted = fold_name(name);
  std::vector<fs::path> doomed;
  for (const auto& file : list_matching(folder, "*", entry_filter::files)) {
    const std::string folded = fold_name(file.filename().string());
    if (folded == wanted || folded.rfind(wanted + ".", 0) == 0) doomed.push_back(file);
  }
  for (const auto& file : doomed) fs::remove(file);
  return doomed.size();
}

}  // namespace balnex::platform
