/*
 * Captures the files handed to a started program, and prepares and checks folders that refuse to
 * be written. A refusing_folder is set up in its constructor, used through run() and then compared
 * with its first state by unchanged(). expect_refused() checks the message that belongs to such a
 * refusal.
 */
#include "settlement_doubles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "sample_prescriptions.h"

namespace balnex::settlement::testing {

platform::launch_result file_reading_launcher::run(const platform::command_line& command,
                                                   platform::window_style style, bool wait) {
  // Read before the call is recorded, as the caller may delete the files afterwards. An argument
  // such as -r:E names no regular file and is skipped.
  for (const std::string& argument : command.arguments) {
    const std::filesystem::path p = command.working_folder / argument;
    if (std::filesystem::is_regular_file(p)) files_at_start[argument] = read_file(p);
  }
  return recorder.run(command, style, wait);
}

std::string refusal_name(refusal how) {
  switch (how) {
    case refusal::missing_folder:
      return "missing_folder";
    case refusal::file_in_its_place:
      return "file_in_its_place";
    case refusal::disk_full:
      return "disk_full";
  }
  return "?";
}

refusing_folder::refusing_folder(refusal how, std::filesystem::path folder, std::string old_file)
    : how_(how), folder_(std::move(folder)), old_file_(std::move(old_file)) {
  // Clears what a fixture made there. For missing_folder this is the whole set-up: the parent
  // exists and only the folder itself is absent.
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_.parent_path());
  if (how_ == refusal::file_in_its_place) std::ofstream(folder_) << "not a folder";
  if (how_ == refusal::disk_full) {
    std::filesystem::create_directories(folder_);
    // Written here, before run() puts the size limit in force.
    std::ofstream(folder_ / old_file_) << "old";
  }
}

bool refusing_folder::unchanged() const {
  namespace fs = std::filesystem;
  switch (how_) {
    case refusal::missing_folder:
      return !fs::exists(folder_);
    case refusal::file_in_its_place:
      return fs::is_regular_file(folder_) && read_file(folder_) == "not a folder";
    case refusal::disk_full: {
      // Lists the whole folder, so a temporary file left behind makes two entries and fails the
      // check.
      std::vector<fs::path> entries{fs::directory_iterator(folder_), fs::directory_iterator()};
      return entries.size() == 1 && entries[0].filename() == old_file_ &&
             read_file(entries[0]) == "old";
    }
  }
  return false;
}

void expect_refused(const scripted_message_box& box, const std::string& failure,
                    const std::filesystem::path& folder) {
  // Leaves the function at once when there is no message, since back() on an empty list is
  // undefined.
  ASSERT_FALSE(box.messages().empty());
  const message& shown = box.messages().back();
  // One character more than the failure text is compared, so the line must end there. The folder
  // is searched for from that point on.
  EXPECT_EQ(shown.text.substr(0, failure.size() + 1), failure + "\n") << shown.text;
  EXPECT_NE(shown.text.find(folder.string(), failure.size()), std::string::npos) << shown.text;
  EXPECT_EQ(shown.icon, mb_icon::stop);
}

}  // namespace balnex::settlement::testing
