// main_window_frame: the program's main window behind the menu: its
// caption, icon, status bar and the close box it does not offer.
//
// Start-up remembers the window's caption and icon before it changes them
// (step 2), prepares the window (step 5) and sets the caption of the
// current code (step 19); kilep and ERRHAND give the window back as it was.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <filesystem>

namespace balnex::app {

class main_frame_window : public QMainWindow {
 public:
  using QMainWindow::QMainWindow;
  bool allow_close = false;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

class main_window_frame {
 public:
  main_window_frame();

  QMainWindow* window() { return &window_; }
  void remember_original();
  // Caption, the icon logo.ico of the program folder (when there), maximised,
  // no close box, no menu bar, a status bar.
  void prepare(const std::string& caption, const std::filesystem::path& program_folder);
  void set_caption(const std::string& caption);
  // The boxes, caption and icon of before start-up, maximised.
  void restore_original();

 private:
  main_frame_window window_;
  QString original_caption_;
  QIcon original_icon_;
};

}  // namespace balnex::app
