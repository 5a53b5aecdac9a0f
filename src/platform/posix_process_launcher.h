// posix_process_launcher: process_launcher through posix_spawn.
//
// The window style has no meaning here and is ignored. Programs started
// without waiting are reaped on later calls (and their exit codes kept for
// wait_for), so they do not linger as zombies while the program runs; each
// gets a process group of its own, so that stop() reaches the programs it
// started too.
#pragma once

#include <sys/types.h>

#include <map>

#include "platform/process_launcher.h"

namespace balnex::platform {

class posix_process_launcher final : public process_launcher {
 public:
  posix_process_launcher() = default;
  posix_process_launcher(const posix_process_launcher&) = delete;
  posix_process_launcher& operator=(const posix_process_launcher&) = delete;

  launch_result run(const command_line& command, window_style style, bool wait) override;
  std::optional<int> wait_for(process_id id, std::chrono::milliseconds limit) override;
  bool stop(process_id id) override;

 private:
  void reap_finished();
  // Children started without waiting; the exit code once reaped.
  std::map<pid_t, std::optional<int>> children_;
};

}  // namespace balnex::platform
