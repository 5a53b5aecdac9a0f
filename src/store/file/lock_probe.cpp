/*
 * Tests a folder by locking one byte of a file through two handles at once, and words the refusal
 * for the user. The vfs is asked about the folder first, so a known problem is reported without
 * opening the file. The probe passes only when the second handle is refused while the first holds
 * the byte.
 */
#include "store/file/lock_probe.h"

#include <chrono>

#include "store/file/lock_offsets.h"

namespace balnex::store {

void require_shared_locks(vfs& fs, const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  if (const auto problem = fs.sharing_problem(folder))
    throw lock_unsupported(folder, *problem);
  auto one = fs.open(file, open_mode::read_write);
  auto two = fs.open(file, open_mode::read_write);
  // Another desk may be probing the same byte this moment: a short wait.
  if (!one->lock_waiting(lock_offsets::probe_byte, 1, true, std::chrono::milliseconds(2000)))
    throw lock_unsupported(folder, "a lock on " + file.filename().string() + " was never granted");
  // A shared attempt is enough, since the exclusive lock of `one` must refuse it too.
  const bool also = two->try_lock(lock_offsets::probe_byte, 1, false);
  // Given back before the result is judged, so that another desk waiting to probe can go on.
  one->unlock(lock_offsets::probe_byte, 1);
  if (also) {
    two->unlock(lock_offsets::probe_byte, 1);
    throw lock_unsupported(folder, "a lock on " + file.filename().string() +
                                       " held through one handle was granted through another "
                                       "as well: the file system does not enforce its locks");
  }
}

message lock_unsupported_message(const lock_unsupported& e) {
  const std::filesystem::path folder =
      e.where().has_extension() ? e.where().parent_path() : e.where();
  return {"A(z) " + folder.string() +
              " mappa nem ad olyan fájlzárolást, amelyre a program épül (több munkahely "
              "egyszerre dolgozik az adatain). Hogy az adatok ne sérüljenek, a program nem "
              "indul el.\nKérje a rendszergazdát, hogy a megosztást zárolással csatolja "
              "(lásd: docs/file-share.md).\n\n" +
              e.why(),
          "HIBA", mb_icon::stop, mb_buttons::ok, 1};
}

}  // namespace balnex::store
