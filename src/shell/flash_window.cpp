/*
 * Builds a frameless box sized to its text and holds the caller in a nested event loop until a
 * timer ends it. run() arms the timer first, because exec() does not return before the dialog is
 * done. The key handler swallows every key press, and the close handler refuses until timed_out_
 * is set.
 */
#include "shell/flash_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/form_style.h"
#include "shell/modal_form.h"

namespace balnex::shell {

flash_window::flash_window(QWidget* parent, const std::string& text, int milliseconds)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      text_(QString::fromStdString(text)),
      milliseconds_(milliseconds) {
  setModal(true);
  style_form(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  auto* box = new QPlainTextEdit(text_);
  box->setReadOnly(true);
  box->setFrameShape(QFrame::NoFrame);
  // Disabled so that it takes no focus or selection; the colours below therefore use the :disabled
  // state.
  box->setEnabled(false);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setFont(form_font(12, true));
  box->setStyleSheet(
      QStringLiteral("QPlainTextEdit:disabled { color: #1e3c78; background: #f4f7fc; }"));
  const QFontMetrics metrics(box->font());
  // The longest line plus 40, kept within 260 to 900 pixels: a 300 pixel line gives 340.
  int width = 260;
  for (const QString& line : text_.split(QLatin1Char('\n')))
    width = std::max(width, metrics.horizontalAdvance(line) + 40);
  const int lines = static_cast<int>(text_.count(QLatin1Char('\n'))) + 1;
  box->setFixedSize(std::min(width, 900), metrics.lineSpacing() * lines + 12);
  layout->addWidget(box);
  setObjectName(QStringLiteral("flash_window"));
  // Replaces the sheet set by style_form(); the name selector keeps the border off the child
  // widgets.
  setStyleSheet(
      QStringLiteral("#flash_window { border: 2px solid #1e3c78; background: #f4f7fc; }"));
}

void flash_window::run() {
  QTimer::singleShot(milliseconds_, this, [this] {
    timed_out_ = true;
    accept();
  });
  exec();
}

void flash_window::keyPressEvent(QKeyEvent* event) { event->accept(); }

void flash_window::closeEvent(QCloseEvent* event) {
  if (!timed_out_) event->ignore();
}

void flash_window::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  adjustSize();
  centre_window(this, nullptr);
}

void kiir(QWidget* parent, const std::string& text) {
  flash_window window(parent, text, kiir_milliseconds);
  window.run();
}

}  // namespace balnex::shell
