/*
 * Draws the logo on a fixed 300 by 60 canvas and scales it by the widget's height, so whoever sets
 * the height drives the growth; the width stays 300.
 */
#include "shell/menu_logo.h"

#include <QPainter>
#include <QPainterPath>

#include "shell/form_style.h"

namespace balnex::shell {

menu_logo::menu_logo(QWidget* parent) : QWidget(parent) { setFixedWidth(300); }

void menu_logo::paintEvent(QPaintEvent*) {
  const int h = height();
  if (h <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn for the full height and scaled, so the logo grows as a whole.
  const double k = h / static_cast<double>(full_height);
  // At a height of 30, k is 0.5 and the drawing takes the left 150 pixels.
  p.scale(k, k);
  QPainterPath drop;
  drop.moveTo(30, 4);
  drop.cubicTo(44, 24, 50, 32, 50, 40);
  drop.cubicTo(50, 52, 40, 58, 30, 58);
  drop.cubicTo(20, 58, 10, 52, 10, 40);
  drop.cubicTo(10, 32, 16, 24, 30, 4);
  QLinearGradient water(QPointF(0, 4), QPointF(0, 58));
  water.setColorAt(0, QColor(110, 180, 240));
  water.setColorAt(1, QColor(20, 70, 150));
  p.fillPath(drop, water);
  p.setPen(QPen(QColor(255, 255, 255), 2.5));
  // Angles count in sixteenths of a degree: from 200 to 340, the lower curve of the ellipse.
  p.drawArc(QRectF(18, 34, 24, 12), 200 * 16, 140 * 16);
  p.setPen(QColor(22, 62, 122));
  p.setFont(form_font(28, true));
  p.drawText(QRectF(60, 0, 240, full_height), Qt::AlignVCenter | Qt::AlignLeft,
             QStringLiteral("Aquivel"));
}

}  // namespace balnex::shell
