// share_mounts: what the mount under a folder says about the locks and
// caches the engine needs there, read from the system's list of mounts
// (on Linux /proc/self/mountinfo; docs/file-share.md gives the why).
//
// Refused, each with the mount option to blame:
//  - SMB (cifs, smb3) mounted "nobrl": byte-range locks stay on this
//    machine, the server and the other desks never see them;
//  - SMB with "cache=loose" or "cache=singleclient": the client caches the
//    files as if no other desk wrote them;
//  - NFS mounted "nolock" or "local_lock=posix" or "local_lock=all": the
//    same for NFS's lock service;
//  - NFS without "noac" (or attribute caching cut to 0 seconds, actimeo=0):
//    the client keeps file data and sizes for seconds after another desk
//    changed them, and the change counter with them.
// Local file systems and every other mount pass. Plain C++, no I/O.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace balnex::store {

// `mountinfo` is the text of /proc/self/mountinfo; `folder` an absolute,
// canonical path. nullopt when the mount the folder lies on is fine (or
// unknown); otherwise what is wrong, in English, with the mount point and
// the option.
std::optional<std::string> mount_lock_problem(std::string_view mountinfo,
                                              const std::filesystem::path& folder);

}  // namespace balnex::store
