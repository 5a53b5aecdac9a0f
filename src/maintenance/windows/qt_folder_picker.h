// qt_folder_picker: the folder picker of the system's file dialog, over the
// window that is active when it opens; what the backup and restore windows
// ask through in the program (tests hand them recording_folder_picker).
#pragma once

#include "platform/folder_picker.h"

namespace balnex::maintenance {

class qt_folder_picker final : public platform::folder_picker {
 public:
  std::optional<std::filesystem::path> pick(const platform::folder_request& request) override;
};

}  // namespace balnex::maintenance
