// folder_picker: the system's dialog in which the user chooses a folder
// (where a statement's spreadsheet goes, where a backup is written).
//
// Rules and windows ask through this interface; the windows' layer gives
// the real dialog, recording_folder_picker (recording_folder_picker.h)
// answers in tests. Qt-free.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace balnex::platform {

struct folder_request {
  std::string title;                  // the dialog's caption, UTF-8
  std::filesystem::path start_folder; // where the dialog opens; empty: the current folder
  std::string prompt;  // the text inside the dialog that says what to choose; may be empty
};

class folder_picker {
 public:
  virtual ~folder_picker() = default;
  // The folder chosen; nullopt when the user cancelled.
  virtual std::optional<std::filesystem::path> pick(const folder_request& request) = 0;
};

}  // namespace balnex::platform
