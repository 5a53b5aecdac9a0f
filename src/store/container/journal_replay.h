// journal_replay: writes journal frames into the files they describe.
//
// Recovery on open, the repair of a tail left by a process that died while
// committing, and the checkpoint use it. Files are found under the
// container folder by the frame's relative names (decode_frame has refused
// any name that could reach outside it). A file named in a frame that no
// longer exists is skipped: it was removed after the commit, and writing a
// few pages of it anew would make a torn table out of nothing.
//
// Index stamps. An index holds the stamp of its table (table_signature.h:
// record count, size, time of the last write), which the commit that wrote
// a frame set only after the frame was built, and which any write of the
// table file changes. A replay would therefore leave every index it touches
// looking built for another state of its table, and every desk would
// rebuild it at its next open. So before the first page of a table (a
// ".dbf" file) or of the index beside it is written, the replay notes
// whether the index held the stamp of the table as its file was; after the
// frames (resign_indexes, also at the end of sync_all), each index that did
// gets the stamp of its table as the replay left it. An index that did not
// fit before (another program changed the table, a commit died between the
// table and its index) is left to be rebuilt.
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
  // Syncs every file applied or noted since the last call, then gives the
  // indexes their tables' stamps (resign_indexes) and syncs them.
  void sync_all();
  // Writes the stamp of its table into each index that held the stamp of
  // the table before the replay wrote either of them; no sync. Returns how
  // many.
  std::size_t resign_indexes();
  std::size_t files_touched() const { return files_.size(); }

 private:
  vfs_file* file(const std::string& name);
  void note_stamp(const std::string& name);

  vfs* fs_;
  std::filesystem::path folder_;
  std::map<std::string, std::unique_ptr<vfs_file>> files_;  // null: the file does not exist
  // Table files (journal names) by whether their index fitted them before
  // the replay wrote anything.
  std::map<std::string, bool> fitted_;
};

}  // namespace balnex::store
