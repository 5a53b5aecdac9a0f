/*
 * Makes a two-state icon for a controller button. unigomb_icon asks normal_picture for one pixmap,
 * taken from the shared kit or, for undo, painted here, and registers it as the normal state and a
 * faded copy of it as the disabled state.
 */
#include "editing/unigomb_icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "shell/kit_icons.h"

namespace balnex::editing {
namespace {

// An arrow bending back to the left: the edit is taken back.
QPixmap undo_picture(int size, const QColor& ink) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Coordinates are fractions of the side, so the drawing scales with size: at 24 the pen is 24 /
  // 9, about 2.7 pixels wide, and the arrow's tip lies at x = 2.4.
  const double s = size;
  p.setPen(QPen(ink, s / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath bend;
  bend.moveTo(s * 0.34, s * 0.38);
  bend.lineTo(s * 0.58, s * 0.38);
  bend.cubicTo(s * 0.9, s * 0.38, s * 0.9, s * 0.8, s * 0.58, s * 0.8);
  bend.lineTo(s * 0.36, s * 0.8);
  p.drawPath(bend);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  QPainterPath head;
  head.moveTo(s * 0.1, s * 0.38);
  head.lineTo(s * 0.38, s * 0.16);
  head.lineTo(s * 0.38, s * 0.6);
  head.closeSubpath();
  p.drawPath(head);
  return pm;
}

QPixmap normal_picture(button b, int size) {
  using shell::kit_icon;
  // The starting value only keeps kit defined for a value outside the listed cases; undo leaves
  // the switch early with its own picture.
  kit_icon kit = kit_icon::exit;
  switch (b) {
    case button::top: kit = kit_icon::first; break;
    case button::prev: kit = kit_icon::previous; break;
    case button::next: kit = kit_icon::next; break;
    case button::last: kit = kit_icon::last; break;
    case button::find: kit = kit_icon::search; break;
    case button::new_record: kit = kit_icon::add; break;
    case button::modify: kit = kit_icon::edit; break;
    case button::delete_record: kit = kit_icon::remove; break;
    case button::save: kit = kit_icon::save; break;
    case button::print: kit = kit_icon::print; break;
    case button::cancel: kit = kit_icon::exit; break;
    case button::undo: return undo_picture(size, QColor(30, 70, 140));  // the kit's ink
  }
  return shell::make_icon(kit, size).pixmap(size, size, QIcon::Normal);
}

}  // namespace

QIcon unigomb_icon(button b, int size) {
  const QPixmap normal = normal_picture(b, size);
  QIcon icon;
  icon.addPixmap(normal, QIcon::Normal);
  // Without a pixmap of its own for this state Qt would derive the disabled look from the normal
  // one.
  icon.addPixmap(shell::faded(normal), QIcon::Disabled);
  return icon;
}

}  // namespace balnex::editing
