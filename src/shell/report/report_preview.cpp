/*
 * Shows a report in Qt's print preview and adds a button that saves it as a PDF. The constructor
 * reads all rows into renderer_ once; after that each repaint, print and PDF save draws from those
 * same lines, so the row source is not asked again. show_report wraps this in a modal call on a
 * local object.
 */
#include "shell/report/report_preview.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolBar>
#include <stdexcept>

#include "shell/report/report_lines.h"
#include "shell/report/report_pdf.h"

namespace balnex {

report_preview::report_preview(QWidget* parent, const report_layout& layout,
                               report_row_source& rows, message_box& messages)
    : renderer_(layout, build_report_lines(layout, rows)),
      messages_(messages),
      printer_(QPrinter::HighResolution) {
  printer_.setPageLayout(report_page_layout(layout));
  printer_.setDocName(QString::fromStdString(layout.title));
  dialog_ = std::make_unique<QPrintPreviewDialog>(&printer_, parent);
  dialog_->setWindowTitle(QStringLiteral("Nyomtatási kép - ") +
                          QString::fromStdString(layout.title));
  dialog_->resize(1000, 780);
  // The handler captures this, so the dialog must not outlive the object; it is also the handler's
  // context, which drops the connection when the dialog goes.
  QObject::connect(dialog_.get(), &QPrintPreviewDialog::paintRequested, dialog_.get(),
                   [this](QPrinter* printer) { renderer_.render(*printer); });

  // The toolbar is looked up among the dialog's children; if there is none, the button is left out
  // and save_pdf still works when called directly.
  if (auto* toolbar = dialog_->findChild<QToolBar*>()) {
    toolbar->addSeparator();
    QAction* save = toolbar->addAction(QStringLiteral("Mentés PDF-be"));
    save->setObjectName(QStringLiteral("report_save_pdf"));
    save->setToolTip(QStringLiteral("A lista mentése PDF fájlba"));
    QObject::connect(save, &QAction::triggered, dialog_.get(), [this] { ask_and_save_pdf(); });
  }
}

report_preview::~report_preview() = default;

bool report_preview::save_pdf(const std::filesystem::path& path) {
  try {
    (void)write_report_pdf(path, renderer_);
    return true;
  } catch (const std::runtime_error&) {
    // Only runtime errors become a message; a logic error such as std::invalid_argument passes to
    // the caller.
    messages_.show(
        {"A PDF fájl nem írható:\n" + QString::fromStdU16String(path.u16string()).toStdString(), "",
         mb_icon::stop});
    return false;
  }
}

void report_preview::ask_and_save_pdf() {
  const std::string& name = renderer_.layout().name;
  QString chosen = QFileDialog::getSaveFileName(
      dialog_.get(), QStringLiteral("Mentés PDF fájlba"),
      QString::fromStdString(name.empty() ? "lista.pdf" : name + ".pdf"),
      QStringLiteral("PDF fájlok (*.pdf)"));
  // An empty name means the user cancelled.
  if (chosen.isEmpty()) return;
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".pdf");
  (void)save_pdf(std::filesystem::path(chosen.toStdU16String()));
}

void show_report(QWidget* parent, const report_layout& layout, report_row_source& rows,
                 message_box& messages) {
  report_preview preview(parent, layout, rows, messages);
  preview.exec();
}

}  // namespace balnex
