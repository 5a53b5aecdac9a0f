/*
 * Shows the time and date as rich text and reports left clicks. The constructor fills the label
 * but leaves the timer stopped until start(); each timeout then calls tick(), which reads the
 * clock given at construction, so that clock must outlive the label.
 */
#include "shell/menu_clock.h"

#include <QMouseEvent>

#include "shell/form_style.h"

namespace balnex::shell {

menu_clock::menu_clock(platform::clock& clock, QWidget* parent) : QLabel(parent), clock_(clock) {
  setObjectName(QStringLiteral("menu_clock"));
  setAlignment(Qt::AlignCenter);
  setTextFormat(Qt::RichText);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QStringLiteral("Kilépés"));
  setStyleSheet(QStringLiteral(
      "QLabel#menu_clock { color: #ffffff; background: #163e7a; border: 2px solid #0c2450;"
      " border-radius: 8px; padding: 4px 12px; }"));
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &menu_clock::tick);
  tick();
}

void menu_clock::start() {
  // The timer first fires after a full second, so this replaces the time left standing by a pause
  // at once.
  tick();
  timer_.start();
}

void menu_clock::tick() {
  const platform::clock_reading now = clock_.now();
  setText(QStringLiteral("<span style='font-size:20pt; font-weight:bold;'>%1</span><br>"
                         "<span style='font-size:9pt;'>%2</span>")
              .arg(QString::fromStdString(now.time.to_text()),
                   QString::fromStdString(now.date.to_text())));
}

void menu_clock::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  event->accept();
}

}  // namespace balnex::shell
