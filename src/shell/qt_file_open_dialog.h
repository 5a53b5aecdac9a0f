// qt_file_open_dialog: the real file_open_dialog, Qt's own file dialog
// (not the desktop's, so it speaks Hungarian with the rest of the program
// and behaves alike everywhere) over a parent window. It lists only the
// request's kinds of file, in either letter case, and lets the user take
// only a file that exists. Qt's dialog never changes the current folder.
// The settlement data check and the documentation viewer use it.
#pragma once

#include "platform/file_open_dialog.h"

class QWidget;

namespace balnex::shell {

class qt_file_open_dialog final : public platform::file_open_dialog {
 public:
  explicit qt_file_open_dialog(QWidget* parent) : parent_(parent) {}
  std::optional<std::filesystem::path> choose(const platform::file_open_request& request) override;

 private:
  QWidget* parent_;
};

}  // namespace balnex::shell
