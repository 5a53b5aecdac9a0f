// file_copy: copies of files that keep their modification time and are on
// the disk when the call returns: the backup and the restore copy tables
// with it.
//
// The time matters: an index file carries its table's modification time
// in its stamp (store/table/table_signature.h), so a table copied with a
// new time would have its index rebuilt at its next opening. The system
// copies the bytes (copy_file_range; read and write across file systems
// that cannot), then the copy is synced.
//
// Failures throw std::filesystem::filesystem_error with the system's error
// code and the path of the file that refused, the target for a write
// (file_error_text.h words it for the user).
#pragma once

#include <filesystem>

namespace balnex::platform {

// `to` is replaced when it exists.
void copy_file_synced(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes the folder's entries durable. Some file systems cannot sync a
// folder (EINVAL): that is no failure.
void sync_folder_entries(const std::filesystem::path& folder);

// Makes the folder (and the folders above it) when missing, with its
// entry synced in the folder above. Returns whether it exists afterwards;
// never throws.
bool make_folder(const std::filesystem::path& folder);

}  // namespace balnex::platform
