// file_open_dialog: the dialog in which the user picks an existing file to
// open (the settlement data check's choice of a fund file).
//
// The program says what the dialog shows: its title, the caption of its
// open button, the folder it starts in and the kinds of file it lists. The
// window kit's Qt dialog is the real one (it lives with the windows, since
// this layer has no Qt); scripted_file_open_dialog is the double of tests.
// Choosing a file never changes the program's current folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace balnex::platform {

struct file_open_request {
  std::string title;         // UTF-8
  std::string open_button;   // caption of the button that takes the file
  std::filesystem::path start_folder;
  std::string filter_name;   // "Szövegfájlok"
  std::vector<std::string> patterns;  // "*.txt"; letter case does not matter
};

class file_open_dialog {
 public:
  virtual ~file_open_dialog() = default;
  // The chosen file, or nullopt when the user closed the dialog without one.
  virtual std::optional<std::filesystem::path> choose(const file_open_request& request) = 0;
};

}  // namespace balnex::platform
