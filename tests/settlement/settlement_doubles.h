// Doubles shared by the save-button, CD and destination tests: a progress
// sink and a CD feedback that record what the window would have shown, a
// launcher that keeps the bytes of the files a started program was given,
// and a destination folder that refuses the files.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/recording_process_launcher.h"
#include "routines/scripted_message_box.h"
#include "settlement/cd_writer.h"
#include "settlement/progress_sink.h"
#include "support/file_size_limit.h"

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

// The ways a destination folder refuses the settlement files: it is not
// there, a file stands in its place, or its disk is full.
enum class refusal { missing_folder, file_in_its_place, disk_full };
std::string refusal_name(refusal how);

// Makes `folder` refuse as `how` says. A full disk holds an old file named
// `old_file` (the name the destination writes first), which must stay as
// it was. run() calls the writer while the folder refuses.
class refusing_folder {
 public:
  refusing_folder(refusal how, std::filesystem::path folder, std::string old_file);

  template <typename Write>
  decltype(auto) run(Write&& write) {
    std::optional<balnex::testing::file_size_limit> full;
    if (how_ == refusal::disk_full) full.emplace(40);  // less than a header file
    return write();
  }

  // The folder is as it was made: still missing, still a file, or holding
  // only the old file, unchanged (no temporary file left).
  bool unchanged() const;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  refusal how_;
  std::filesystem::path folder_;
  std::string old_file_;
};

// The last message is `failure` (stop icon) with the refusal's reason,
// naming the folder, on the next line.
void expect_refused(const scripted_message_box& box, const std::string& failure,
                    const std::filesystem::path& folder);

}  // namespace balnex::settlement::testing
