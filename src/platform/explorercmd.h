// explorercmd: open a file with the program associated with its type, the
// way the documentation viewer asks for it.
#pragma once

#include <string_view>

#include "platform/document_opener.h"

namespace balnex::platform {

// -1 at once for an empty file name. An empty operation means "Open".
// Otherwise the opener's answer: above 32 when the request was handed over
// (document_opener.h). The file and folder are written the program's way
// and found without regard to case; a file that does not exist is handed
// over all the same.
int explorercmd(document_opener& opener, std::string_view file,
                std::string_view working_folder = "", std::string_view operation = "",
                window_style style = window_style::normal);

}  // namespace balnex::platform
