#include "shell/report/report_pdf.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfWriter>
#include <QSaveFile>
#include <stdexcept>

#include "shell/report/report_lines.h"

namespace balnex {
namespace {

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
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(report_page_layout(renderer.layout()));
    writer.setTitle(QString::fromStdString(renderer.layout().title));
    writer.setCreator(QStringLiteral("balnex"));
    pages = renderer.render(writer);
  }

  const QString name = QString::fromStdU16String(path.u16string());
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw std::runtime_error("the report cannot be written to " + path_text(path) + ": " +
                             file.errorString().toStdString());
  }
  return pages;
}

}  // namespace balnex
