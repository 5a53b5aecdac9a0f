// installation: making a new installation on a drive from the
// installation template: the program folder <drive>\balnex with its
// settings table, and the code folder <drive>\balnex\D<code> with the
// tables of an empty settlement code, its container, the institution's
// ceg record and the placeholder forg record.
//
// All or nothing: a new folder is built under a temporary name beside its
// place and renamed into place when complete, so a failure or a kill at
// any moment leaves either the finished folder or nothing (a leftover
// temporary folder is removed by the next installation). The temporary
// names are the process's own (building_place.h): two installations onto
// one drive at the same moment never build in one folder; the one whose
// rename comes second is told that it failed. A code folder
// that already holds tables is refused: installing onto a working
// installation would replace its data with the empty template's. A
// program folder that already holds a settings table keeps it, and only
// its aktdir turns to the new code folder.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/drives.h"

namespace balnex::maintenance {

struct install_entries {
  std::string code;  // settlement code, six digits
  std::string name;  // institution's name
  std::string postcode;
  std::string town;
  std::string street;
  std::string drive;  // "X:"; empty: the current drive (C:)
};

struct install_result {
  std::filesystem::path program_folder;
  std::filesystem::path code_folder;
};

// A refusal or an outside failure (drive, folder, template), with the
// Hungarian text the user is shown.
class install_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The scrambled forms the window shows and ceg keeps: the trimmed value
// through the common scrambler, as UTF-8 text of its 1250 bytes.
std::string scrambled_for_display(const std::string& value);

// Makes the installation from the template folder written by
// write_template. Throws install_error; nothing is left half made.
install_result install(const std::filesystem::path& template_folder, platform::drives& drives,
                       const install_entries& entries);

// The template the program uses: the folder "template" beside the running
// program, or the installed copy in ../share/balnex/template.
std::filesystem::path default_template_folder();

}  // namespace balnex::maintenance
