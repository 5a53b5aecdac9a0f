/*
 * Puts a titled window with one wrapped line on the screen while the caller keeps the thread busy;
 * the constructor and set_line() both end in paint_now() for that reason.
 */
#include "shell/waitform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/form_style.h"
#include "shell/modal_form.h"

namespace balnex::shell {

waitform::waitform(const std::string& title, const std::string& line, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QString::fromStdString(title));
  style_form(this);
  QVBoxLayout* column = form_column(this);
  line_ = new QLabel(QString::fromStdString(line));
  line_->setMinimumWidth(420);
  line_->setWordWrap(true);
  column->addWidget(line_);
  adjustSize();
  centre_window(this, nullptr);
  show();
  paint_now();
}

waitform::~waitform() { hide(); }

void waitform::set_line(const std::string& line) {
  line_->setText(QString::fromStdString(line));
  paint_now();
}

QString waitform::line() const { return line_->text(); }

void waitform::paint_now() {
  repaint();
  // Lets the window system's pending events through, while keys and clicks stay queued so they
  // cannot start other work in the middle of the caller's step. Timers may still fire here.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A spontaneous event comes from the window system; a close() made by the program is not
// spontaneous and goes through.
void waitform::closeEvent(QCloseEvent* event) {
  // Only the caller closes it, by releasing it.
  if (event->spontaneous()) event->ignore();
}

}  // namespace balnex::shell
