// scripted_file_open_dialog: the file_open_dialog double for tests.
//
// Records every request and answers from a script given in advance, one
// answer per call: a path, or nullopt for a dialog closed without a file.
// A call with no answer left is a fault of the test: std::logic_error.
#pragma once

#include <deque>
#include <vector>

#include "platform/file_open_dialog.h"

namespace balnex::platform {

class scripted_file_open_dialog final : public file_open_dialog {
 public:
  void add_answer(std::optional<std::filesystem::path> answer) {
    answers_.push_back(std::move(answer));
  }
  const std::vector<file_open_request>& requests() const { return requests_; }

  std::optional<std::filesystem::path> choose(const file_open_request& request) override;

 private:
  std::deque<std::optional<std::filesystem::path>> answers_;
  std::vector<file_open_request> requests_;
};

}  // namespace balnex::platform
