// xdg_document_opener: document_opener through the desktop's `xdg-open`.
//
// Runs "xdg-open FILE" through the process launcher without waiting, in the
// request's working folder. xdg-open knows only "open" (in any letter
// case); other operations answer open_no_association. Whether the desktop
// then finds a program for the file is xdg-open's business: a started
// xdg-open counts as handed over.
#pragma once

#include "platform/document_opener.h"
#include "platform/process_launcher.h"

namespace balnex::platform {

class xdg_document_opener final : public document_opener {
 public:
  explicit xdg_document_opener(process_launcher& launcher) : launcher_(launcher) {}
  int open(const open_request& request) override;

 private:
  process_launcher& launcher_;
};

}  // namespace balnex::platform
