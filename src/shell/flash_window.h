// flash_window and kiir: a short message that closes by itself.
//
// A modal window without a title bar, on top of everything, centred,
// showing the text in a read-only box without scroll bars. A timer closes
// it after the given time; until then the caller waits, and neither a key
// nor the mouse closes it earlier. kiir() shows one for half a second, so
// three calls in a row show the three texts one after the other.
#pragma once

#include <QDialog>
#include <string>

namespace balnex::shell {

class flash_window : public QDialog {
  Q_OBJECT

 public:
  flash_window(QWidget* parent, const std::string& text, int milliseconds);
  // Shows the window and waits until its timer has closed it.
  void run();
  QString text() const { return text_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString text_;
  int milliseconds_;
  bool timed_out_ = false;
};

inline constexpr int kiir_milliseconds = 500;

void kiir(QWidget* parent, const std::string& text);

}  // namespace balnex::shell
