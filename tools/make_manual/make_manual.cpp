// make_manual: renders the user manual kezikonyv.pdf from its Markdown
// source (manual/kezikonyv.md) with the screenshots that the window tests
// saved.
//
//   make_manual [--strict] SOURCE.md SCREENSHOT_FOLDER OUTPUT.pdf
//
// A line of the form ![Caption](name.png) places the screenshot
// SCREENSHOT_FOLDER/name.png, scaled to the page, with its caption below
// it; a screenshot that is not there is left out and a note in the text
// says so, so that the manual can be made before every window test has
// run. With --strict a missing screenshot is an error instead: each is
// named and no PDF is written (the manual that is shipped has them all).
// The PDF is written beside OUTPUT.pdf and renamed into place, so a failed
// run leaves no half-written manual under its name. The page is A4, the text DejaVu Sans (the fonts are taken from the
// system's DejaVu files when present, so the PDF looks alike everywhere).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>
#include <vector>

namespace {

// print() lays the text out about 490 document units wide on an A4 page
// with these margins (measured on the rendered pages); wider screenshots are
// scaled down to stay inside it, smaller ones keep their size.
constexpr int max_image_width = 470;
constexpr int max_image_height = 520;

void load_dejavu() {
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                           "DejaVuSans-BoldOblique.ttf"}) {
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/") +
                                      QLatin1String(name));
  }
}

struct screenshot {
  QUrl url;
  QImage image;
};

// The source with every screenshot line replaced: present images are
// collected into `found` (to become resources of the document once its text
// is set, since setting the text clears them), missing ones become a note.
QString place_screenshots(const QString& source, const QString& folder,
                          std::vector<screenshot>& found, QStringList& missing) {
  static const QRegularExpression image_line(QStringLiteral(R"(^!\[([^\]]*)\]\(([^)\s]+)\)\s*$)"));
  QStringList out;
  for (const QString& line : source.split(QLatin1Char('\n'))) {
    const auto m = image_line.match(line);
    if (!m.hasMatch()) {
      out << line;
      continue;
    }
    const QString caption = m.captured(1);
    const QString name = m.captured(2);
    QImage image(folder + QLatin1Char('/') + name);
    if (image.isNull()) {
      missing << name;
      out << QStringLiteral("*(Ide a(z) „%1” ablak képe kerül; a képernyőkép (%2) még nem "
                            "készült el.)*")
                 .arg(caption, name);
      continue;
    }
    if (image.width() > max_image_width || image.height() > max_image_height)
      image = image.scaled(max_image_width, max_image_height, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    const QUrl url(QStringLiteral("kep-") + name);
    found.push_back({url, image});
    out << QStringLiteral("![%1](%2)").arg(caption, url.toString()) << QString()
        << QStringLiteral("*%1*").arg(caption);
  }
  return out.join(QLatin1Char('\n'));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool strict = !args.isEmpty() && args.front() == QStringLiteral("--strict");
  if (strict) args.pop_front();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: make_manual [--strict] SOURCE.md SCREENSHOT_FOLDER OUTPUT.pdf\n");
    return 2;
  }
  const QString source_path = args[0];
  const QString folder = args[1];
  const QString output = args[2];

  QFile source(source_path);
  if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "make_manual: %s: %s\n", qPrintable(source_path),
                 qPrintable(source.errorString()));
    return 1;
  }
  load_dejavu();
  QTextDocument doc;
  QFont font(QStringLiteral("DejaVu Sans"), 10);
  doc.setDefaultFont(font);
  doc.setDefaultStyleSheet(QStringLiteral("h1 { color: #1f4e79; } h2 { color: #1f4e79; }"));
  QStringList missing;
  std::vector<screenshot> found;
  doc.setMarkdown(place_screenshots(QString::fromUtf8(source.readAll()), folder, found, missing));
  if (strict && !missing.isEmpty()) {
    for (const QString& name : missing)
      std::fprintf(stderr, "make_manual: %s: no such screenshot\n",
                   qPrintable(QDir(folder).filePath(name)));
    return 1;
  }
  for (const screenshot& s : found) doc.addResource(QTextDocument::ImageResource, s.url, s.image);

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString written = output + QStringLiteral(".tmp");
  QFile::remove(written);
  printer.setOutputFileName(written);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
  printer.setDocName(QStringLiteral("Aquivel kézikönyv"));
  printer.setCreator(QStringLiteral("make_manual"));
  // print() lays the document out on the printer's pages and numbers them.
  doc.print(&printer);
  // QPrinter writes the file when the painting ends; print() has ended it.
  const bool complete = QFileInfo(written).isFile() && QFileInfo(written).size() > 0;
  // rename() puts the new manual over an old one in one step.
  if (!complete || std::rename(QFile::encodeName(written).constData(),
                               QFile::encodeName(output).constData()) != 0) {
    QFile::remove(written);
    std::fprintf(stderr, "make_manual: %s could not be written\n", qPrintable(output));
    return 1;
  }
  if (!missing.isEmpty())
    std::fprintf(stderr, "make_manual: %lld screenshot(s) missing from %s, left out\n",
                 static_cast<long long>(missing.size()), qPrintable(folder));
  return 0;
}
