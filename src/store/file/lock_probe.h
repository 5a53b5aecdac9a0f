// lock_probe: whether the folder of a file gives the engine what several
// desks sharing it need (docs/file-share.md): byte-range locks that hold
// between two handles, and a mount that is known to pass them on and not
// to cache the others' writes (vfs::sharing_problem).
//
// Opening a container probes its header file, and start-up probes the
// program folder's settings table, before anything is written; a folder
// that fails is refused with lock_unsupported, whose user_message() says
// so in Hungarian, so that the program stops with a clear word instead of
// letting two desks overwrite each other unseen.
#pragma once

#include <filesystem>

#include "routines/message_box.h"
#include "store/file/vfs.h"

namespace balnex::store {

// Throws lock_unsupported naming the file's folder and what is wrong.
void require_shared_locks(vfs& fs, const std::filesystem::path& file);

// What the user is told of a lock_unsupported: the folder, why the
// program does not go on, and the system's own words.
message lock_unsupported_message(const lock_unsupported& e);

}  // namespace balnex::store
