/*
 * Paints a rounded button face into a transparent pixmap: gradient fill, then gloss, then edge
 * line, so that the line lies on top. Colours come from the face and the enabled state, the shape
 * from the size alone.
 */
#include "shell/menu_face.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace balnex::shell {

QPixmap menu_face_picture(menu_face colour, bool enabled, QSize size) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  // A painter cannot work on a pixmap without area, so an empty size returns before one is opened.
  if (size.isEmpty()) return pm;
  QColor top, bottom, edge;
  if (colour == menu_face::blue) {
    top = enabled ? QColor(74, 134, 206) : QColor(176, 196, 222);
    bottom = enabled ? QColor(22, 62, 122) : QColor(140, 160, 188);
    edge = enabled ? QColor(12, 36, 80) : QColor(120, 136, 160);
  } else {
    top = enabled ? QColor(214, 74, 60) : QColor(226, 178, 172);
    bottom = enabled ? QColor(126, 24, 16) : QColor(196, 146, 140);
    edge = enabled ? QColor(80, 12, 8) : QColor(170, 126, 120);
  }
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards, so the 1-pixel edge line falls inside the pixmap.
  const QRectF r = QRectF(pm.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Low faces get smaller corners: 41 pixels high keeps 8, 20 high gives 5.
  const double radius = std::min(8.0, size.height() / 4.0);
  QPainterPath shape;
  shape.addRoundedRect(r, radius, radius);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  p.fillPath(shape, fill);
  // A soft shine on the upper half gives the face its raised look.
  QPainterPath shine;
  shine.addRoundedRect(r.adjusted(2, 2, -2, -r.height() / 2), radius - 1, radius - 1);
  QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
  gloss.setColorAt(0, QColor(255, 255, 255, enabled ? 90 : 60));
  gloss.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillPath(shine, gloss);
  p.setPen(QPen(edge, 1));
  p.drawPath(shape);
  return pm;
}

}  // namespace balnex::shell
