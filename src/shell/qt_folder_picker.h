// qt_folder_picker: the folder picker of the system's file dialog, over the
// window that is active when it opens; every window that asks for a folder
// (statements, backup and restore, year-end closing, online update) is
// given this one.
#pragma once

#include "platform/folder_picker.h"

namespace balnex::shell {

class qt_folder_picker final : public platform::folder_picker {
 public:
  std::optional<std::filesystem::path> pick(const platform::folder_request& request) override;
};

}  // namespace balnex::shell
