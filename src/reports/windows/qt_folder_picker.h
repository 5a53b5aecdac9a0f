// qt_folder_picker: the folder picker of the system's file dialog, over the
// window that is active when it opens.
#pragma once

#include "platform/folder_picker.h"

namespace balnex::reports {

class qt_folder_picker final : public platform::folder_picker {
 public:
  std::optional<std::filesystem::path> pick(const platform::folder_request& request) override;
};

}  // namespace balnex::reports
