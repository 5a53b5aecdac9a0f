// journal_replay: writes journal frames into the files they describe.
//
// Recovery on open, the repair of a tail left by a process that died while
// committing, and the checkpoint use it. Files are found under the
// container folder by the frame's relative names (decode_frame has refused
// any name that could reach outside it). A file named in a frame that no
// longer exists is skipped: it was removed after the commit, and writing a
// few pages of it anew would make a torn table out of nothing.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "store/container/journal_frame.h"
#include "store/file/vfs.h"

namespace balnex::store {

class journal_replay {
 public:
  journal_replay(vfs& fs, std::filesystem::path folder);

  // Writes the frame's pages, then sets each file's size; no sync.
  void apply(const journal_frame& frame);
  // Remembers the frame's files (or one file) for sync_all without
  // writing them.
  void note(const journal_frame& frame);
  void note(const std::string& name) { file(name); }
  // Syncs every file applied or noted since the last call.
  void sync_all();
  std::size_t files_touched() const { return files_.size(); }

 private:
  vfs_file* file(const std::string& name);

  vfs* fs_;
  std::filesystem::path folder_;
  std::map<std::string, std::unique_ptr<vfs_file>> files_;  // null: the file does not exist
};

}  // namespace balnex::store
