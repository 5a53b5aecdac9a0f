/*
 * Draws the button pictures as vector shapes and turns them into icons. make_icon() has picture()
 * paint one shape on a transparent pixmap through draw(), then adds that pixmap as the normal
 * state and its faded() copy as the disabled one. The shapes are given as fractions of the side
 * length s, so one set of numbers serves every size.
 */
#include "shell/kit_icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace balnex::shell {
namespace {

void draw(QPainter& p, kit_icon which, double s, const QColor& ink) {
  p.setRenderHint(QPainter::Antialiasing);
  // The outline is s / 12 wide, 2 pixels at size 24, and lies half inside and half outside the
  // path, so filled shapes come out about 1 pixel larger on each side than their coordinates say.
  p.setPen(QPen(ink, s / 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(ink);
  // x is the left edge whichever way the triangle points; it covers x to x + 0.32 s, so callers
  // place both directions alike.
  auto triangle = [&](double x, bool left) {
    QPainterPath t;
    const double w = s * 0.32;
    if (left) {
      t.moveTo(x, s / 2);
      t.lineTo(x + w, s * 0.2);
      t.lineTo(x + w, s * 0.8);
    } else {
      t.moveTo(x + w, s / 2);
      t.lineTo(x, s * 0.2);
      t.lineTo(x, s * 0.8);
    }
    t.closeSubpath();
    p.drawPath(t);
  };
  auto bar = [&](double x) { p.drawRect(QRectF(x, s * 0.2, s * 0.08, s * 0.6)); };
  switch (which) {
    case kit_icon::first:
      bar(s * 0.18);
      triangle(s * 0.3, true);
      triangle(s * 0.52, true);
      break;
    case kit_icon::previous:
      triangle(s * 0.32, true);
      break;
    case kit_icon::next:
      triangle(s * 0.36, false);
      break;
    case kit_icon::last:
      // Mirror image of the `first` picture: its second triangle ends at 0.52 + 0.32 = 0.84, so
      // this one starts at 1 - 0.84 = 0.16, and its bar ends at 0.26, so this bar starts at 0.74.
      // Change the two cases together.
      triangle(s * 0.16, false);
      triangle(s * 0.38, false);
      bar(s * 0.74);
      break;
    case kit_icon::add:
      p.drawRect(QRectF(s * 0.44, s * 0.18, s * 0.12, s * 0.64));
      p.drawRect(QRectF(s * 0.18, s * 0.44, s * 0.64, s * 0.12));
      break;
    case kit_icon::edit: {
      QPainterPath pen;
      pen.moveTo(s * 0.2, s * 0.8);
      pen.lineTo(s * 0.25, s * 0.62);
      pen.lineTo(s * 0.68, s * 0.19);
      pen.lineTo(s * 0.81, s * 0.32);
      pen.lineTo(s * 0.38, s * 0.75);
      pen.closeSubpath();
      p.drawPath(pen);
      break;
    }
    case kit_icon::remove:
    case kit_icon::cancel:
      p.setPen(QPen(which == kit_icon::remove ? QColor(190, 30, 30) : ink, s / 7, Qt::SolidLine,
                    Qt::RoundCap));
      p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
      p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
      break;
    case kit_icon::save:
      p.setPen(QPen(QColor(20, 130, 40), s / 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF(
          {QPointF(s * 0.2, s * 0.52), QPointF(s * 0.42, s * 0.74), QPointF(s * 0.8, s * 0.28)}));
      break;
    case kit_icon::search:
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(s * 0.18, s * 0.18, s * 0.42, s * 0.42));
      p.setPen(QPen(ink, s / 8, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.55, s * 0.55), QPointF(s * 0.8, s * 0.8));
      break;
    case kit_icon::print:
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(s * 0.3, s * 0.15, s * 0.4, s * 0.22));
      p.setBrush(ink);
      p.drawRect(QRectF(s * 0.15, s * 0.4, s * 0.7, s * 0.3));
      // The white sheet has to be drawn after the body: it starts at 0.6 s while the body reaches
      // down to 0.7 s, and covers that strip.
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.3, s * 0.6, s * 0.4, s * 0.25));
      break;
    case kit_icon::exit: {
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(s * 0.2, s * 0.15, s * 0.4, s * 0.7));
      p.setBrush(ink);
      QPainterPath arrow;
      arrow.moveTo(s * 0.88, s * 0.5);
      arrow.lineTo(s * 0.66, s * 0.32);
      arrow.lineTo(s * 0.66, s * 0.68);
      arrow.closeSubpath();
      p.drawPath(arrow);
      p.drawLine(QPointF(s * 0.42, s * 0.5), QPointF(s * 0.7, s * 0.5));
      break;
    }
  }
}

QPixmap picture(kit_icon which, int size, const QColor& ink) {
  QPixmap pm(size, size);
  // A new pixmap has undefined content, so it is cleared before the first stroke.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  draw(p, which, size, ink);
  return pm;
}

}  // namespace

QPixmap faded(const QPixmap& normal) {
  // ARGB32 keeps colour and alpha apart, so the loop can replace the colour of a pixel and carry
  // its alpha over unchanged; a premultiplied format would tie the two together.
  QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Maps brightness 0..255 onto 180..255 in whole numbers: black gives 180, 128 gives 180 +
      // 9600 / 255 = 217, white stays 255.
      const int grey = 180 + (255 - 180) * qGray(line[x]) / 255;
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
    }
  }
  return QPixmap::fromImage(image);
}

QIcon make_icon(kit_icon which, int size) {
  const QPixmap normal = picture(which, size, QColor(30, 70, 140));
  QIcon icon;
  icon.addPixmap(normal, QIcon::Normal);
  // Faded as a whole, so the coloured pictures (the red cross, the green
  // tick) do not look pressable when disabled.
  icon.addPixmap(faded(normal), QIcon::Disabled);
  return icon;
}

}  // namespace balnex::shell
