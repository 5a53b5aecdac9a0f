#include "shell/qt_folder_picker.h"

#include <QApplication>
#include <QFileDialog>

namespace balnex::shell {

std::optional<std::filesystem::path> qt_folder_picker::pick(
    const platform::folder_request& request) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title),
                     QString::fromStdString(request.start_folder.string()));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // The prompt stands where the dialog names the folder being looked at,
  // which is the folder the answer will be.
  if (!request.prompt.empty())
    dialog.setLabelText(QFileDialog::LookIn, QString::fromStdString(request.prompt));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().constFirst();
  if (chosen.isEmpty()) return std::nullopt;
  return std::filesystem::path(chosen.toStdString());
}

}  // namespace balnex::shell
