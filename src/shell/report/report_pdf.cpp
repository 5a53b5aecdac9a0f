/*
 * Renders a report to bytes in memory first and touches the disk only once the PDF is complete.
 * save_report_pdf builds the lines from the rows and passes them on; write_report_pdf does the
 * rendering and the file write.
 */
#include "shell/report/report_pdf.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfWriter>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/atomic_file.h"
#include "shell/report/report_lines.h"

namespace balnex {
namespace {

// u8string() gives char8_t text in C++20, so its bytes are reinterpreted to fit a std::string for
// the message.
std::string path_text(const std::filesystem::path& path) {
  const auto text = path.u8string();
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

}  // namespace

int save_report_pdf(const std::filesystem::path& path, const report_layout& layout,
                    report_row_source& rows) {
  return write_report_pdf(path, report_renderer(layout, build_report_lines(layout, rows)));
}

int write_report_pdf(const std::filesystem::path& path, const report_renderer& renderer) {
  QByteArray bytes;
  int pages = 0;
  {
    // The writer must be destroyed before the buffer it writes to, and both are gone before bytes
    // is read below.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(report_page_layout(renderer.layout()));
    writer.setTitle(QString::fromStdString(renderer.layout().title));
    writer.setCreator(QStringLiteral("balnex"));
    pages = renderer.render(writer);
  }

  try {
    platform::write_file_atomically(
        path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (const std::system_error& refused) {
    throw std::runtime_error("the report cannot be written to " + path_text(path) + ": " +
                             refused.code().message());
  }
  return pages;
}

}  // namespace balnex
