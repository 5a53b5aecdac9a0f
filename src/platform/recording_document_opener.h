// recording_document_opener: the document_opener double for tests. Records
// every request and answers `answer` (open_handed_over unless a test sets
// another).
#pragma once

#include <vector>

#include "platform/document_opener.h"

namespace balnex::platform {

class recording_document_opener final : public document_opener {
 public:
  int answer = open_handed_over;

  const std::vector<open_request>& requests() const { return requests_; }

  int open(const open_request& request) override {
    requests_.push_back(request);
    return answer;
  }

 private:
  std::vector<open_request> requests_;
};

}  // namespace balnex::platform
