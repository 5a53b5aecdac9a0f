// file_rewrite: how a viewer writes an edited fund file back.
//
// The rebuilt file is first written as a scratch file in the program
// folder (fejmod.txt for a header, frgmod.txt for data). Only when the
// scratch file has exactly the size of the chosen file is the chosen file
// replaced by a copy of it; otherwise the chosen file stays as it was.
// Both writes go through platform::atomic_file: a temporary file in the
// target's folder, synced, renamed over the target in one step and the
// folder synced, so the chosen file is never seen half-written, and keeps
// its permissions. A chosen file the user may not write is not replaced.
// Qt-free.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace balnex::settlement::check {

inline constexpr const char* header_scratch_name = "fejmod.txt";
inline constexpr const char* data_scratch_name = "frgmod.txt";

enum class rewrite_outcome { replaced, length_differs };

struct rewrite_result {
  rewrite_outcome outcome = rewrite_outcome::length_differs;
  std::filesystem::path scratch;  // where the rebuilt file was written
};

// Writes `bytes` as `scratch_name` in `program_folder`, then replaces
// `chosen` when the sizes agree. Throws std::filesystem::filesystem_error
// (a std::system_error) naming the path when a folder or disk refuses, or
// when the chosen file is gone; the chosen file then is as it was.
rewrite_result rewrite_fund_file(const std::filesystem::path& chosen,
                                 const std::filesystem::path& program_folder,
                                 const char* scratch_name, std::string_view bytes);

}  // namespace balnex::settlement::check
