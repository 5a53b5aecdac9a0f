// journal_refused: a container's journal holds a commit that cannot be
// written into its folder (a table it names is gone, a size past any
// table: journal_replay.h). Nothing of the journal was written and it is
// kept, so that the commit is applied once the folder fits it again; the
// container is not opened meanwhile. journal_refused_message() is what the
// user is told.
#pragma once

#include <filesystem>
#include <string>

#include "routines/message_box.h"
#include "store/file/vfs.h"

namespace balnex::store {

class journal_refused : public store_error {
 public:
  journal_refused(std::filesystem::path folder, const std::string& why)
      : store_error(why), folder_(std::move(folder)) {}
  // The container's folder.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// The folder, that the program does not go on, and the engine's account
// of the commit and what does not fit.
message journal_refused_message(const journal_refused& e);

}  // namespace balnex::store
