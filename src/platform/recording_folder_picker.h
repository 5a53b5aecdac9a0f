// recording_folder_picker: the folder_picker double for tests. Records
// every request and answers `answer`: a folder, or nullopt for a user who
// cancels.
#pragma once

#include <vector>

#include "platform/folder_picker.h"

namespace balnex::platform {

class recording_folder_picker final : public folder_picker {
 public:
  std::optional<std::filesystem::path> answer;

  const std::vector<folder_request>& requests() const { return requests_; }

  std::optional<std::filesystem::path> pick(const folder_request& request) override {
    requests_.push_back(request);
    return answer;
  }

 private:
  std::vector<folder_request> requests_;
};

}  // namespace balnex::platform
