// process_launcher: starting outside programs (the CD writer, the fund's
// e-reporting client, the update program, the document viewer).
//
// A command line is a program and its arguments as separate texts; it is
// never handed to a shell, so nothing inside an argument can change what
// runs. The window style is the one the program asks for; it is carried
// to the implementation, which may not be able to honour it.
// posix_process_launcher is the real one, recording_process_launcher the
// double.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace balnex::platform {

// Numbered as the program numbers window styles.
enum class window_style : int { hidden = 0, normal = 1, minimised = 2, maximised = 3 };

struct command_line {
  command_line() = default;
  command_line(std::filesystem::path program_, std::vector<std::string> arguments_ = {},
               std::filesystem::path working_folder_ = {})
      : program(std::move(program_)),
        arguments(std::move(arguments_)),
        working_folder(std::move(working_folder_)) {}

  // A name without a folder is looked up in PATH.
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::filesystem::path working_folder;  // empty: the current folder
};

using process_id = long;

struct launch_result {
  bool started = false;
  // Set when the call waited and the program ended. A program ended by a
  // signal gives 128 + the signal number, as shells report it.
  std::optional<int> exit_code;
  process_id id = 0;  // of a program started without waiting
  std::string error;  // why it did not start
};

class process_launcher {
 public:
  virtual ~process_launcher() = default;

  // Starts the program; with `wait` returns only after it has ended.
  [[nodiscard]] virtual launch_result run(const command_line& command, window_style style,
                                          bool wait) = 0;

  // Waits at most `limit` for a program started without waiting. Its exit
  // code once it has ended (also when it ended before this call); nullopt
  // while it still runs. An id this launcher did not start throws
  // std::invalid_argument.
  [[nodiscard]] virtual std::optional<int> wait_for(process_id id,
                                                    std::chrono::milliseconds limit) = 0;

  // Asks a program started without waiting, and the programs it started,
  // to end (the program is given up on, as after a time-out). False when it
  // had already ended. An id this launcher did not start throws
  // std::invalid_argument.
  virtual bool stop(process_id id) = 0;
};

}  // namespace balnex::platform
