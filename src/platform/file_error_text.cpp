/*
 * Turns a failed file operation into text for the user: file_failure_text() takes the path and the
 * code out of a filesystem_error and leaves the wording to file_error_text().
 */
#include "platform/file_error_text.h"

#include <cerrno>
#include <filesystem>

namespace balnex::platform {

std::string file_error_text(const std::error_code& code) {
  // The values are errno numbers only in these two categories; the same number in another category
  // means something else.
  if (code.category() == std::generic_category() || code.category() == std::system_category()) {
    switch (code.value()) {
      case ENOENT:
        return "A mappa nem található.";
      case ENOTDIR:
        return "Az útvonal egyik tagja nem mappa.";
      case EACCES:
      case EPERM:
        return "Nincs írási jog.";
      case EROFS:
        return "A lemez írásvédett.";
      case ENOSPC:
      case EDQUOT:
      case EFBIG:
        return "Nincs elég hely a lemezen.";
      case EIO:
        return "Lemezhiba.";
      case ENXIO:
      case ENODEV:
      case ENOMEDIUM:
        return "Nincs lemez a meghajtóban.";
      default:
        break;
    }
  }
  return code.message();
}

std::string file_failure_text(const std::system_error& failure) {
  if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&failure))
    return file->path1().string() + ": " + file_error_text(file->code());
  return failure.what();
}

}  // namespace balnex::platform
