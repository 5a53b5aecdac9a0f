#include "settlement_doubles.h"

#include "sample_prescriptions.h"

namespace balnex::settlement::testing {

platform::launch_result file_reading_launcher::run(const platform::command_line& command,
                                                   platform::window_style style, bool wait) {
  for (const std::string& argument : command.arguments) {
    const std::filesystem::path p = command.working_folder / argument;
    if (std::filesystem::is_regular_file(p)) files_at_start[argument] = read_file(p);
  }
  return recorder.run(command, style, wait);
}

}  // namespace balnex::settlement::testing
