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
// past max_file_size; and it grows no file past what its own pages cover (a
// commit's pages cover every byte it adds, pager.h). A frame that does not
// fit is refused with journal_refused (journal_refused.h), which says what
// is wrong, before anything of the row is written.
//
// A frame writes nothing that a later frame of the row cuts off again: its
// pages and its size are held to the smallest size a later frame gives the
// file. The files end as the unbounded replay would leave them, and a file
// that already shows a later frame's shrinking (a zap) is not grown back to
// an earlier size in between; so a replay never grows a file by more than
// the bytes its frames hold for it.
//
// Index stamps. An index holds the stamp of its table (table_signature.h:
// record count, size, time of the last write), which the commit that wrote
// a frame set only after the frame was built, and which any write of the
// table file changes. A replay would therefore leave every index it touches
// looking built for another state of its table, and every desk would
// rebuild it at its next open. So before a replay writes anything, it notes
// for every table (".dbf" file) its frames name whether the index beside it
// held the stamp of the table as its file was; after the frames
// (resign_indexes, also at the end of sync_all), each index that did gets
// the stamp of its table as the replay left it. An index that did not fit
// before (another program changed the table, a commit died between the
// table and its index) is left to be rebuilt.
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

  // Every frame of `log` that counts from `from` on: all checked first,
  // then written in order; no sync. Returns how many; `end` (when given)
  // receives the end of the last one. Throws store_error when a frame does
  // not fit: nothing is written then, and the journal is left as it is.
  // REQUIRES: the commit lock, so that the journal stays as it is.
  std::size_t replay(journal& log, std::uint64_t from, const journal_stamp& stamp,
                     std::uint64_t* end = nullptr);
  // Remembers the frame's files (or one file) for sync_all without
  // writing them; files that do not exist are left out.
  void note(const journal_frame& frame);
  void note(const std::string& name) { file(name); }
  // Syncs every file written or noted since the last call, then gives the
  // indexes their tables' stamps (resign_indexes) and syncs them.
  void sync_all();
  // Writes the stamp of its table into each index that held the stamp of
  // the table before the replay wrote anything; no sync. Returns how many.
  std::size_t resign_indexes();
  std::size_t files_touched() const { return files_.size(); }

 private:
  // Per frame of the row: the smallest size each of its files gets from a
  // later frame (files no later frame names are not listed).
  using later_sizes = std::map<std::string, std::uint64_t>;

  vfs_file* file(const std::string& name);
  void check_alone(const journal_frame& frame);
  void check_growth(const journal_frame& frame, const later_sizes& later,
                    std::map<std::string, std::uint64_t>& sizes);
  void write(const journal_frame& frame, const later_sizes& later);
  std::string refusal(const journal_frame& frame, const std::string& what) const;
  [[noreturn]] void refuse(const journal_frame& frame, const std::string& what) const;
  void note_stamp(const std::string& name);

  vfs* fs_;
  std::filesystem::path folder_;
  journal_file_filter belongs_;
  std::map<std::string, std::unique_ptr<vfs_file>> files_;  // null: the file does not exist
  // Table files (journal names) by whether their index fitted them before
  // the replay wrote anything.
  std::map<std::string, bool> fitted_;
};

}  // namespace balnex::store
