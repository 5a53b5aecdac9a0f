// screenshots: where the window tests save the pictures of their windows.
//
// The folder is the build's screenshots folder, or BALNEX_SCREENSHOT_DIR
// when it is set: the manual's build runs the window tests with a folder of
// its own, so that a test run at the same moment never writes a picture
// the manual is reading. Needs BALNEX_SCREENSHOTS defined (every window
// test program has it).
#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace balnex::testing {

// The folder, made when missing.
inline QString screenshot_folder() {
  const QString chosen = qEnvironmentVariable("BALNEX_SCREENSHOT_DIR");
  const QString folder = chosen.isEmpty() ? QStringLiteral(BALNEX_SCREENSHOTS) : chosen;
  QDir().mkpath(folder);
  return folder;
}

// <folder>/<name>.png
inline QString screenshot_path(const QString& name) {
  return screenshot_folder() + QLatin1Char('/') + name + QStringLiteral(".png");
}

// Saves the picture as <folder>/<name>.png; the path, or empty when it could
// not be written.
inline QString save_picture(const QPixmap& picture, const QString& name) {
  const QString path = screenshot_path(name);
  return picture.save(path) ? path : QString();
}

// The widget as it is drawn now, saved as <folder>/<name>.png.
inline QString save_screenshot(QWidget* widget, const QString& name) {
  return save_picture(widget->grab(), name);
}

}  // namespace balnex::testing
