/*
 * Runs a modal QFileDialog set up from the request and hands back the one chosen path, or nullopt
 * when the user cancels. The call blocks until the user has answered.
 */
#include "shell/qt_file_open_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace balnex::shell {

std::optional<std::filesystem::path> qt_file_open_dialog::choose(
    const platform::file_open_request& request) {
  QFileDialog dialog(parent_, QString::fromStdString(request.title),
                     QString::fromStdString(request.start_folder.string()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(request.open_button));
  QStringList patterns;
  for (const std::string& p : request.patterns) {
    // The file system tells letter cases apart; the fund's files come in
    // both ("Frg03401.txt", "FRG03401.TXT").
    patterns << QString::fromStdString(p).toLower() << QString::fromStdString(p).toUpper();
  }
  // With the filter name "Text" and the pattern "*.txt" the filter reads "Text (*.txt *.TXT)";
  // without patterns none is set and the files are not narrowed by name.
  if (!patterns.isEmpty())
    dialog.setNameFilter(QString::fromStdString(request.filter_name) + QStringLiteral(" (") +
                         patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace balnex::shell
