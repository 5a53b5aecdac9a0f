// recording_process_launcher: the process_launcher double for tests.
//
// Records every command line with its window style and wait flag, and
// answers with scripted results, one per run, in order; without a script a
// run "starts" and, when waited for, ends with exit code 0. wait_for
// answers from its own script, and without one: ended with exit code 0.
// stop() records the id and reports the program as stopped.
#pragma once

#include <deque>
#include <vector>

#include "platform/process_launcher.h"

namespace balnex::platform {

class recording_process_launcher final : public process_launcher {
 public:
  struct call {
    command_line command;
    window_style style = window_style::normal;
    bool wait = false;
  };

  void script_run(launch_result result) { run_results_.push_back(std::move(result)); }
  void script_wait(std::optional<int> result) { wait_results_.push_back(result); }

  const std::vector<call>& calls() const { return calls_; }
  int wait_for_calls() const { return wait_for_calls_; }
  const std::vector<process_id>& stopped() const { return stopped_; }

  launch_result run(const command_line& command, window_style style, bool wait) override;
  std::optional<int> wait_for(process_id id, std::chrono::milliseconds limit) override;
  bool stop(process_id id) override;

 private:
  std::vector<call> calls_;
  std::deque<launch_result> run_results_;
  std::deque<std::optional<int>> wait_results_;
  int wait_for_calls_ = 0;
  std::vector<process_id> stopped_;
};

}  // namespace balnex::platform
