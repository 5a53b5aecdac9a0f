// report_preview: a report shown on screen before it is printed.
//
// The entry point of every form's print button: show_report() reads the
// rows, opens the print preview modally and returns when the user closes
// it. From the preview the user prints on a printer of their choice (the
// print dialog opens from its print button) or saves the report as a PDF.
// report_preview is the same window without the modal wait, for tests and
// for callers that need the dialog itself.
#pragma once

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <filesystem>
#include <memory>

#include "routines/message_box.h"
#include "shell/report/report_layout.h"
#include "shell/report/report_renderer.h"
#include "shell/report/report_row_source.h"

class QWidget;

namespace balnex {

class report_preview {
 public:
  // Reads every row now. REQUIRES: parent (when given) outlives this.
  report_preview(QWidget* parent, const report_layout& layout, report_row_source& rows,
                 message_box& messages);
  ~report_preview();
  report_preview(const report_preview&) = delete;
  report_preview& operator=(const report_preview&) = delete;

  QPrintPreviewDialog& dialog() { return *dialog_; }
  int exec() { return dialog_->exec(); }

  // What the save button does once the user has chosen a file: writes the
  // PDF; a file that cannot be written is told to the user (stop icon).
  // Returns whether the file was written.
  bool save_pdf(const std::filesystem::path& path);

 private:
  void ask_and_save_pdf();

  report_renderer renderer_;
  message_box& messages_;
  QPrinter printer_;
  std::unique_ptr<QPrintPreviewDialog> dialog_;  // last: goes before the printer
};

void show_report(QWidget* parent, const report_layout& layout, report_row_source& rows,
                 message_box& messages);

}  // namespace balnex
