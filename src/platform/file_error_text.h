// The reason a file or folder refused to be written, as the user is told
// it: the path, and what the system answered, in Hungarian for the answers
// a missing, full, protected or removed disk gives (the system's own text
// for the rest). The writers of files that leave the program (settlement
// files, downloads) show it below their own failure message.
#pragma once

#include <string>
#include <system_error>

namespace balnex::platform {

std::string file_error_text(const std::error_code& code);

// "<path>: <file_error_text>" for a std::filesystem::filesystem_error (what
// atomic_file and the std::filesystem calls throw), the failure's own text
// for any other.
std::string file_failure_text(const std::system_error& failure);

}  // namespace balnex::platform
