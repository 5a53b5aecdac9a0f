// Case folding of file names, so that names can be compared the way the
// program's original system compares them: without regard to letter case.
//
// Works on UTF-8 and folds ASCII and the Latin letters of Latin-1 and
// Latin Extended-A, which covers every Hungarian letter (Á á, Ő ő, Ű ű ...).
// Other characters, and bytes that are not valid UTF-8, stay as they are,
// so folding never loses or merges a name it does not understand.
#pragma once

#include <string>
#include <string_view>

namespace balnex::platform {

// The name with every foldable capital turned into its small letter.
std::string fold_name(std::string_view utf8);

// The names are equal once folded.
bool same_name(std::string_view a, std::string_view b);

}  // namespace balnex::platform
