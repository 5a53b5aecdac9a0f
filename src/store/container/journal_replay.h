// journal_replay: checks journal frames against the container's folder and
// writes them into the files they describe.
//
// Recovery on open, the completion of an old container's journal before it
// is created anew, the repair of a tail left by a process that died while
// committing, and the checkpoint use it. Files are found under the
// container folder by the frame's relative names, without regard to letter
// case (decode_frame has refused any name that could reach outside it).
//
// A checksum shows that a frame is whole, not that it is right. So a frame
// is written only when it fits the folder: every file it names exists, is
// named once, is not one of the container's own files (catalogue, header,
// journal) and, when the caller gives a filter, is one the filter knows as
// the container's (a listed table or its index); no size or page reaches
// past max_file_size; and it grows no file past what its own pages cover
// (a commit's pages always cover every byte it adds; a gap would be filled
// with zeros). A frame that does not fit is refused with a store_error that
// says what is wrong, before any of it is written; replay_journal checks
// every frame that counts before it writes the first one.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "store/container/journal.h"
#include "store/container/journal_frame.h"
#include "store/file/vfs.h"

namespace balnex::store {

// True for a journal name (relative to the container folder) that may be
// written by a frame; an empty filter lets every file of the folder pass.
using journal_file_filter = std::function<bool(std::string_view name)>;

class journal_replay {
 public:
  journal_replay(vfs& fs, std::filesystem::path folder, journal_file_filter belongs = {});

  // Checks frames given in journal order, as a row, without writing: each
  // on its own (see above), and each file's size against the size the
  // frames before it (or, for the first, the file) left it. Throws
  // store_error. end_checks() throws for a first frame that grew a file
  // past its pages and was not followed by another frame of that file
  // (which alone could explain it: the file then shows the later frame's
  // smaller size).
  void check(const journal_frame& frame);
  void end_checks();
  // Checks the frame on its own, then writes its pages and sets each file's
  // size; no sync. Throws store_error, writing nothing, for a frame that
  // does not fit.
  void apply(const journal_frame& frame);
  // Remembers the frame's files (or one file) for sync_all without
  // writing them; files that do not exist are left out.
  void note(const journal_frame& frame);
  void note(const std::string& name) { file(name); }
  // Syncs every file applied or noted since the last call.
  void sync_all();
  std::size_t files_touched() const { return files_.size(); }

 private:
  vfs_file* file(const std::string& name);
  void check_alone(const journal_frame& frame);
  std::string refusal(const journal_frame& frame, const std::string& what) const;
  [[noreturn]] void refuse(const journal_frame& frame, const std::string& what) const;

  vfs* fs_;
  std::filesystem::path folder_;
  journal_file_filter belongs_;
  std::map<std::string, std::unique_ptr<vfs_file>> files_;  // null: the file does not exist
  // For check(), by folded name: each file's size after the frames checked.
  std::map<std::string, std::uint64_t> sizes_;
  std::map<std::string, std::string> unexplained_;  // growth a later frame must explain
};

// Applies every frame that counts from `from` on, in order, after checking
// them all as a row; no sync. Returns how many; `end` (when given) receives
// the end of the last one. Throws store_error when a frame does not fit:
// nothing is written then, and the journal is left as it is.
std::size_t replay_journal(journal& log, std::uint64_t from, const journal_stamp& stamp,
                           journal_replay& replay, std::uint64_t* end = nullptr);

}  // namespace balnex::store
