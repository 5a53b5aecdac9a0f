/*
 * Stands in for real launches without starting a process: run and wait_for take the next scripted
 * result, or a success when their queue is empty, and every call leaves a trace.
 */
#include "platform/recording_process_launcher.h"

namespace balnex::platform {

launch_result recording_process_launcher::run(const command_line& command, window_style style,
                                              bool wait) {
  calls_.push_back({command, style, wait});
  launch_result result;
  if (!run_results_.empty()) {
    result = std::move(run_results_.front());
    run_results_.pop_front();
  } else {
    result.started = true;
    if (wait) result.exit_code = 0;
  }
  // The call is already recorded, so an unscripted id is its position: the third run gets 3.
  if (result.started && !wait && result.id == 0) result.id = static_cast<process_id>(calls_.size());
  if (!wait) result.exit_code.reset();
  return result;
}

std::optional<int> recording_process_launcher::wait_for(process_id, std::chrono::milliseconds) {
  ++wait_for_calls_;
  if (wait_results_.empty()) return 0;
  const auto answer = wait_results_.front();
  wait_results_.pop_front();
  return answer;
}

bool recording_process_launcher::stop(process_id id) {
  stopped_.push_back(id);
  return true;
}

}  // namespace balnex::platform
