/*
 * Fills a menu button from one row of the layout table and supplies the colours, face and letter
 * that the base class's painting asks for. A change of the enabled state repaints through the
 * base, which calls these hooks again, so they read isEnabled() each time. The neighbour names are
 * only handed out here, not followed.
 */
#include "shell/menugomb_kozepes.h"

#include <QPainter>

#include "shell/form_style.h"
#include "shell/menu_face.h"

namespace balnex::shell {
namespace {
QString q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

menugomb_kozepes::menugomb_kozepes(const menu_button_def& def, QWidget* parent)
    : menu_button(q(def.tag), parent),
      name_(q(def.name)),
      betu_(q(def.betu)),
      fel_(q(def.fel)),
      le_(q(def.le)),
      bal_(q(def.bal)),
      jobb_(q(def.jobb)),
      colour_(def.face) {
  setObjectName(name_);
  if (!def.tooltip.empty()) setToolTip(q(def.tooltip));
  // tag() returns a copy, so the bar stays in the button's own tag.
  setAccessibleName(tag().replace(QLatin1Char('|'), QLatin1Char(' ')));
}

QString menugomb_kozepes::szomszed(menu_direction d) const {
  switch (d) {
    case menu_direction::up:
      return fel_;
    case menu_direction::down:
      return le_;
    case menu_direction::left:
      return bal_;
    case menu_direction::right:
      return jobb_;
  }
  return {};
}

void menugomb_kozepes::set_faces(QPixmap enabled, QPixmap disabled) {
  picture_enabled_ = std::move(enabled);
  picture_disabled_ = std::move(disabled);
  update();
}

QColor menugomb_kozepes::caption_colour() const {
  if (isEnabled()) return text_colour_.value_or(QColor(90, 90, 90));
  return back_colour_.value_or(QColor(190, 190, 190));
}

QPixmap menugomb_kozepes::face() const {
  const QPixmap& set = isEnabled() ? picture_enabled_ : picture_disabled_;
  if (!set.isNull()) return set;
  // Matches the area the base class draws into, 3 pixels less each way.
  return menu_face_picture(colour_, isEnabled(), size() - QSize(3, 3));
}

void menugomb_kozepes::paint_extra(QPainter& p) {
  if (!letter_shown()) return;
  const QPoint shift = pressed() ? QPoint(3, 3) : QPoint(0, 0);
  p.setFont(form_font(7, true));
  p.setPen(QColor(255, 230, 120));
  p.drawText(rect().adjusted(0, 0, -9, -6).translated(shift), Qt::AlignRight | Qt::AlignBottom,
             betu_);
}

void menugomb_kozepes::resizeEvent(QResizeEvent* event) {
  // The base class must run first: its refresh() decides whether there is a second line, which the
  // sum below uses.
  menu_button::resizeEvent(event);
  // Where the first caption line starts, kept as the button remembers it.
  int first = 0, second = 0;
  caption_fonts(first, second);
  // At height 44 the sizes are 10 and 8: 17 - 3 - 4 = 10 with a second line, 14 without.
  labtop_ = (height() - first) / 2 - 3 - (second_line().isEmpty() ? 0 : second / 2);
}

}  // namespace balnex::shell
