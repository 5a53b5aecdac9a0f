// report_pdf: a report written as a PDF file.
//
// For batch use, tests, and the preview's save button. The file is A4 in
// the layout's orientation with DejaVu Sans embedded, so its text (and
// pdftotext) keeps the Hungarian letters. The PDF is built in memory and
// written through platform::atomic_file, so a failure never leaves half a
// report behind.
#pragma once

#include <filesystem>

#include "shell/report/report_layout.h"
#include "shell/report/report_renderer.h"
#include "shell/report/report_row_source.h"

namespace balnex {

// Reads the rows, renders and writes. Returns the number of pages. Throws
// std::runtime_error naming the path when the file cannot be written, and
// what build_report_lines throws for a faulty layout.
int save_report_pdf(const std::filesystem::path& path, const report_layout& layout,
                    report_row_source& rows);

// The same for a report whose lines are already built.
int write_report_pdf(const std::filesystem::path& path, const report_renderer& renderer);

}  // namespace balnex
