// Doubles shared by the save-button and CD tests: a progress sink and a CD
// feedback that record what the window would have shown, and a launcher
// that keeps the bytes of the files a started program was given.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/recording_process_launcher.h"
#include "settlement/cd_writer.h"
#include "settlement/progress_sink.h"

namespace balnex::settlement::testing {

class recording_progress final : public progress_sink {
 public:
  void begin(std::string_view title, std::string_view line) override {
    ++open;
    shown.push_back(std::string(title) + "|" + std::string(line));
  }
  void end() override { --open; }
  std::vector<std::string> shown;
  int open = 0;  // begins without their end
};

class recording_cd_feedback final : public cd_feedback {
 public:
  void writing_started() override { ++started; }
  void waiting(std::string_view text) override { waits.emplace_back(text); }
  int started = 0;
  std::vector<std::string> waits;
};

// Starts nothing; records like recording_process_launcher and reads the
// arguments that name files in the working folder as they are at start.
class file_reading_launcher final : public platform::process_launcher {
 public:
  platform::recording_process_launcher recorder;
  std::map<std::string, std::string> files_at_start;

  platform::launch_result run(const platform::command_line& command, platform::window_style style,
                              bool wait) override;
  std::optional<int> wait_for(platform::process_id id, std::chrono::milliseconds limit) override {
    return recorder.wait_for(id, limit);
  }
  bool stop(platform::process_id id) override { return recorder.stop(id); }
};

}  // namespace balnex::settlement::testing
