#include "shell/qt_folder_picker.h"

#include <QApplication>
#include <QFileDialog>

namespace balnex::shell {

std::optional<std::filesystem::path> qt_folder_picker::pick(
    const platform::folder_request& request) {
  const QString chosen = QFileDialog::getExistingDirectory(
      QApplication::activeWindow(), QString::fromStdString(request.title),
      QString::fromStdString(request.start_folder.string()));
  if (chosen.isEmpty()) return std::nullopt;
  return std::filesystem::path(chosen.toStdString());
}

}  // namespace balnex::shell
