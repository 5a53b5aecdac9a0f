/*
 * Draws a two-line picture button and turns a left click into its action. A new tag, a resize and
 * a change of the enabled state all pass through refresh(), which splits the tag and asks for a
 * repaint. paintEvent then lays the captions over the subclass's face and lets the subclass add
 * its extras, while press and release end in activate().
 */
#include "shell/menu_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "shell/form_style.h"

namespace balnex::shell {

menu_button::menu_button(const QString& tag, QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::StrongFocus);
  // Inside this constructor the virtual calls still reach menu_button's own versions; a subclass's
  // height rule takes effect at the next refresh().
  set_tag(tag);
}

void menu_button::set_tag(const QString& tag) {
  tag_ = tag;
  refresh();
}

bool menu_button::shows_second_line() const { return height() >= 20; }

void menu_button::refresh() {
  // Only the first bar divides the lines; a low button drops the second part.
  const qsizetype bar = tag_.indexOf(QLatin1Char('|'));
  first_ = bar < 0 ? tag_ : tag_.left(bar);
  second_ = bar < 0 || !shows_second_line() ? QString() : tag_.mid(bar + 1);
  update();
}

void menu_button::activate() {
  if (!isEnabled()) return;
  emit clicked();
  if (action_) action_();
}

void menu_button::caption_fonts(int& first, int& second) const {
  if (height() < 20) {
    first = 7;
    second = 7;
  } else if (height() < 40) {
    first = 8;
    second = 7;
  } else {
    first = 10;
    second = 8;
  }
}

void menu_button::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QPoint shift = pressed_ ? QPoint(3, 3) : QPoint(0, 0);
  // The face stays 3 pixels smaller than the widget, so the pressed shift is not cut off: 190x44
  // gives 187x41.
  const QRect area = rect().adjusted(0, 0, -3, -3).translated(shift);
  p.drawPixmap(area, face());

  int first_size = 0, second_size = 0;
  caption_fonts(first_size, second_size);
  const QFont first_font = form_font(first_size, true);
  const QFont second_font = form_font(second_size, false);
  const QFontMetrics fm1(first_font), fm2(second_font);
  const int gap = 1;
  const int block = fm1.height() + (second_.isEmpty() ? 0 : gap + fm2.height());
  const int top = area.top() + (area.height() - block) / 2;
  p.setPen(caption_colour());
  p.setFont(first_font);
  p.drawText(QRect(area.left() + 4, top, area.width() - 8, fm1.height()), Qt::AlignCenter, first_);
  if (!second_.isEmpty()) {
    p.setFont(second_font);
    p.drawText(QRect(area.left() + 4, top + fm1.height() + gap, area.width() - 8, fm2.height()),
               Qt::AlignCenter, second_);
  }
  paint_extra(p);
  if (hasFocus()) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 214, 0), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(area).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
  }
}

void menu_button::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled()) {
    pressed_ = true;
    update();
  }
  // Accepting keeps the press from going on to the parent widget.
  event->accept();
}

void menu_button::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool was_pressed = pressed_;
  // Cleared before activate(), because the action may open a modal form and the button would stay
  // drawn pressed behind it.
  pressed_ = false;
  update();
  if (was_pressed && rect().contains(event->position().toPoint())) activate();
}

void menu_button::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) refresh();
  QWidget::changeEvent(event);
}

void menu_button::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refresh();
}

}  // namespace balnex::shell
