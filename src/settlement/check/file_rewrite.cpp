#include "settlement/check/file_rewrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/atomic_file.h"

namespace balnex::settlement::check {

namespace fs = std::filesystem;

rewrite_result rewrite_fund_file(const fs::path& chosen, const fs::path& program_folder,
                                 const char* scratch_name, std::string_view bytes) {
  rewrite_result result;
  result.scratch = program_folder / scratch_name;
  platform::write_file_atomically(result.scratch, bytes);
  if (fs::file_size(result.scratch) != fs::file_size(chosen)) return result;
  // A file the user may not write stays as it is, although its folder
  // would let the rename replace it.
  if (::access(chosen.c_str(), W_OK) != 0)
    throw fs::filesystem_error("cannot write", chosen,
                               std::error_code(errno, std::generic_category()));
  const auto mode = static_cast<mode_t>(fs::status(chosen).permissions() & fs::perms::mask);
  platform::write_file_atomically(chosen, bytes, mode);
  result.outcome = rewrite_outcome::replaced;
  return result;
}

}  // namespace balnex::settlement::check
