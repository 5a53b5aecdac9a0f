/*
 * Paints one day of the calendar grid from a stored copy of its model cell and turns mouse
 * releases into signals. show_cell() replaces the copy and schedules a repaint, so a change in the
 * model stays invisible until show_cell() is called again. The signals carry the index given at
 * construction, by which the receiver finds the day.
 */
#include "shell/calendar_cell.h"

#include <QMouseEvent>
#include <QPainter>

#include "shell/form_style.h"

namespace balnex::shell {

calendar_cell_widget::calendar_cell_widget(int index, QWidget* parent)
    : QWidget(parent), index_(index) {
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(cellwidth, cellheight);
}

void calendar_cell_widget::show_cell(const calendar_cell& cell, cell_look look) {
  cell_ = cell;
  look_ = look;
  setToolTip(QString::fromStdString(cell.holiday));
  update();
}

void calendar_cell_widget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  QColor background = cell_.in_month ? QColor(255, 255, 255) : QColor(236, 236, 236);
  // Later tests win: a marked day is green even outside the month, and the cursor's pink covers
  // both.
  if (cell_.counter > 0) background = QColor(190, 232, 190);
  if (look_.cursor) background = QColor(255, 192, 203);
  p.fillRect(r, background);

  if (look_.raised) {
    p.setPen(QPen(QColor(255, 255, 255), 2));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
    p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
  }
  if (cell_.today) {
    p.setPen(QPen(QColor(30, 70, 160), 4));
    // A 4-pixel pen is centred on its line, so the 2-pixel inset keeps the whole frame inside the
    // cell. It is painted after the raised edges and covers them.
    p.drawRect(r.adjusted(2, 2, -2, -2));
  } else {
    p.setPen(QPen(QColor(170, 170, 170), 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }

  QColor number = cell_.in_month ? QColor(0, 0, 0) : QColor(150, 150, 150);
  if (!cell_.holiday.empty()) number = QColor(200, 0, 0);
  p.setPen(number);
  p.setFont(form_font(13, true));
  p.drawText(r.adjusted(6, 2, -4, -14), Qt::AlignLeft | Qt::AlignTop,
             QString::number(cell_.date.day()));

  if (cell_.counter > 0) {
    p.setPen(QColor(0, 100, 0));
    p.setFont(form_font(8, true));
    p.drawText(r.adjusted(0, 3, -6, 0), Qt::AlignRight | Qt::AlignTop,
               QString::number(cell_.counter));
  }
  if (!cell_.holiday.empty()) {
    p.setPen(QColor(200, 0, 0));
    QFont f = form_font(6);
    f.setPointSizeF(6.5);
    p.setFont(f);
    // The 60-pixel cell leaves 54 for the name; a longer one ends in an ellipsis, and the tooltip
    // has it in full.
    const QString name = QFontMetrics(f).elidedText(QString::fromStdString(cell_.holiday),
                                                    Qt::ElideRight, r.width() - 6);
    p.drawText(r.adjusted(3, 0, -3, -4), Qt::AlignHCenter | Qt::AlignBottom, name);
  }
}

void calendar_cell_widget::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the cell cancels the click, as with a button.
  if (!rect().contains(event->position().toPoint())) return;
  if (event->button() == Qt::LeftButton) emit clicked(index_);
  if (event->button() == Qt::RightButton) emit right_clicked(index_);
}

}  // namespace balnex::shell
