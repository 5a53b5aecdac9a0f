/*
 * Gives each ftp_failure a fixed English text; the views point at string literals and stay valid
 * for the whole run.
 */
#include "platform/ftp_client.h"

namespace balnex::platform {

std::string_view to_text(ftp_failure failure) {
  switch (failure) {
    case ftp_failure::login_denied:
      return "login denied";
    case ftp_failure::folder_missing:
      return "folder missing";
    case ftp_failure::file_missing:
      return "file missing";
    case ftp_failure::unreachable:
      return "server unreachable";
    case ftp_failure::timeout:
      return "timeout";
    case ftp_failure::no_tls:
      return "no TLS";
    case ftp_failure::too_large:
      return "too large";
    case ftp_failure::other:
      return "other";
  }
  // Reached only by a value that is no enumerator.
  return "other";
}

}  // namespace balnex::platform
