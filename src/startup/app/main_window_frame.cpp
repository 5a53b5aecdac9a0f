#include "startup/app/main_window_frame.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include "platform/case_insensitive_paths.h"

namespace balnex::app {

void main_frame_window::closeEvent(QCloseEvent* event) {
  // The program is left through the main menu only.
  if (allow_close)
    QMainWindow::closeEvent(event);
  else
    event->ignore();
}

main_window_frame::main_window_frame() { window_.setObjectName(QStringLiteral("main_window")); }

void main_window_frame::remember_original() {
  original_caption_ = window_.windowTitle();
  original_icon_ = window_.windowIcon();
}

void main_window_frame::prepare(const std::string& caption,
                                const std::filesystem::path& program_folder) {
  set_caption(caption);
  if (const auto icon = platform::find_existing(program_folder / "logo.ico"))
    window_.setWindowIcon(QIcon(QString::fromStdString(icon->string())));
  window_.setWindowFlag(Qt::WindowCloseButtonHint, false);
  window_.menuBar()->hide();
  window_.statusBar()->show();
  // Without a window manager (a bare X server) maximising does nothing, so
  // the window is also given the whole screen explicitly.
  if (const QScreen* screen = window_.screen()) window_.setGeometry(screen->availableGeometry());
  window_.showMaximized();
}

void main_window_frame::set_caption(const std::string& caption) {
  window_.setWindowTitle(QString::fromStdString(caption));
}

void main_window_frame::restore_original() {
  // Changing the flags hides a shown window.
  const bool shown = window_.isVisible();
  window_.setWindowFlag(Qt::WindowCloseButtonHint, true);
  window_.setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  window_.setWindowTitle(original_caption_);
  window_.setWindowIcon(original_icon_);
  window_.allow_close = true;
  if (shown) window_.showMaximized();
}

}  // namespace balnex::app
