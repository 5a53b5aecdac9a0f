// swap_note: the note a piece of work keeps on disk while it puts prepared
// files in place of the ones in use, so that the next start can tell a run
// that was killed before its files took over (roll back) from one killed
// after (complete it).
//
// Used by the deletion of old prescriptions, the year-end closing and the
// restore of a backup, each with a note of its own kind (the first line).
// A note is written under a temporary name, synced and renamed, so it is
// always whole or absent; a note that is there but cannot be read is
// refused (store_error), never guessed at.
//
// The format, in ASCII, one item a line:
//   <kind>                      e.g. "balnex-forgtorl 1"
//   <key> <word> <word> ...     as many lines as the work needs
//   end
// Words are separated by one blank; blanks, control bytes and "%" inside a
// word are written as %XX. File names in a note are relative to a folder
// the work names (note_path), so the recovery never has to guess a letter
// case or a place.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/file/vfs.h"

namespace balnex::masterdata {

struct note_line {
  std::string key;
  std::vector<std::string> words;
};

struct swap_note {
  std::string kind;
  std::vector<note_line> lines;

  void add(std::string key, std::vector<std::string> words);
  // The first line with the key; nullptr when there is none.
  const note_line* find(std::string_view key) const;
  // The only word of the first line with the key; throws store_error when
  // the line is missing or has another number of words.
  const std::string& value(std::string_view key) const;
  std::vector<const note_line*> all(std::string_view key) const;
};

// Replaces the note at `path` with `note`, durably (synced, folder synced).
void write_note(store::vfs& fs, const std::filesystem::path& path, const swap_note& note);

// As write_note, for work that other desks may find while it runs: the
// note's file is locked (a lock of its own, beyond its bytes) from before
// its first byte is written until the handle returned is closed, so
// note_held() tells a running piece of work from one whose process died.
// Remove the note before closing the handle.
std::unique_ptr<store::vfs_file> write_held_note(store::vfs& fs, const std::filesystem::path& path,
                                                 const swap_note& note);

// Whether a live process holds the file (a note, or the temporary file of
// one being written) through write_held_note. False when it is gone.
bool note_held(store::vfs& fs, const std::filesystem::path& file);

// The temporary file write_note and write_held_note write before the
// rename.
std::filesystem::path note_temp_path(const std::filesystem::path& path);

// The note at `path`; nullopt when there is none. Throws store_error for a
// file that is not a whole note of `kind`.
std::optional<swap_note> read_note(store::vfs& fs, const std::filesystem::path& path,
                                   std::string_view kind);

// Removes the note and its temporary file, durably (nothing when neither
// is there).
void remove_note(store::vfs& fs, const std::filesystem::path& path);

// `file` as a note writes it: relative to `folder`, '/' between folders.
// Throws store_error for a file outside the folder.
std::string note_path(const std::filesystem::path& folder, const std::filesystem::path& file);
// The file a note's relative name stands for; throws store_error for a
// name that would leave the folder.
std::filesystem::path from_note_path(const std::filesystem::path& folder, std::string_view name);

}  // namespace balnex::masterdata
