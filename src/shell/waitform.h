// waitform: the progress window that stays on the screen while a long
// step runs ("Másolás" over the path of the file being written).
//
// Modeless, centred on the screen, without close, maximise and minimise
// boxes. It shows itself when made and closes when the object is
// destroyed, so the caller keeps it in a local variable around the step;
// the caller's work goes on meanwhile. The window is drawn before the
// constructor returns, since the caller's work holds up the event loop.
#pragma once

#include <QWidget>
#include <string>

class QLabel;

namespace balnex::shell {

class waitform : public QWidget {
  Q_OBJECT

 public:
  waitform(const std::string& title, const std::string& line, QWidget* parent = nullptr);
  ~waitform() override;
  waitform(const waitform&) = delete;
  waitform& operator=(const waitform&) = delete;

  void set_line(const std::string& line);
  QString line() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void paint_now();
  QLabel* line_;
};

}  // namespace balnex::shell
