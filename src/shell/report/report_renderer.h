// report_renderer: paints a report's lines onto pages.
//
// Owns the look of every printed report: the page header (institution and
// print date, title, subtitles), the column heads, the lines, and the page
// number at the foot, all repeated on every page; DejaVu Sans throughout,
// so Hungarian letters print and survive into a PDF's text. The preview,
// the printer and the PDF writer all paint through render(), so what the
// user previews is what prints. Pages are measured on the device itself, so
// a change of paper or orientation in the print dialog is followed.
#pragma once

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <vector>

#include "shell/report/report_layout.h"
#include "shell/report/report_lines.h"

namespace balnex {

// A4 in the layout's orientation with the report margins.
QPageLayout report_page_layout(const report_layout& layout);

class report_renderer {
 public:
  report_renderer(report_layout layout, std::vector<report_line> lines);

  // Paints the pages on the device, whose page layout is already set: all
  // of them, or those of the device's page ranges (chosen in the print
  // dialog), numbered as in the whole report. Returns the number of pages
  // of the whole report. Throws std::runtime_error when the device cannot
  // be painted on or refuses a new page.
  int render(QPagedPaintDevice& device) const;

  const report_layout& layout() const { return layout_; }

 private:
  report_layout layout_;
  std::vector<report_line> lines_;
};

}  // namespace balnex
