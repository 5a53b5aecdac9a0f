/*
 * Sets fonts, margins and the focus colour, and builds the layouts that forms are assembled from.
 * form_column() installs its layout on the window, while button_row() returns one without a
 * parent, which the caller must add to a layout. field_grid fills itself downwards, with rows_ as
 * the next free row for all its add methods.
 */
#include "shell/form_style.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

namespace balnex::shell {

QFont form_font(int points, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"), points);
  font.setBold(bold);
  return font;
}

void style_form(QWidget* window) {
  window->setFont(form_font());
  // Shows tooltips even while the window is inactive.
  window->setAttribute(Qt::WA_AlwaysShowToolTips);
  // The box with the focus stands out in one colour everywhere.
  window->setStyleSheet(
      QStringLiteral("QLineEdit:focus { background-color: #fff2a8; }"
                     "QLineEdit:disabled { color: #505050; }"
                     "QCheckBox:focus { background-color: #fff2a8; }"));
}

QVBoxLayout* form_column(QWidget* window) {
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(form_margin, form_margin, form_margin, form_margin);
  column->setSpacing(form_spacing);
  return column;
}

QHBoxLayout* button_row(std::initializer_list<QAbstractButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->setSpacing(form_spacing);
  // The leading stretch takes the spare width and pushes the buttons right.
  row->addStretch(1);
  for (QAbstractButton* b : buttons) {
    b->setMinimumWidth(90);
    row->addWidget(b);
  }
  return row;
}

field_grid::field_grid() {
  setHorizontalSpacing(form_spacing * 2);
  setVerticalSpacing(form_spacing);
  setColumnStretch(1, 1);
}

void field_grid::add_row(const QString& label, QWidget* box) {
  auto* l = new QLabel(label);
  // The buddy gets the focus when the label's mnemonic key is pressed.
  l->setBuddy(box);
  addWidget(l, rows_, 0, Qt::AlignRight | Qt::AlignVCenter);
  addWidget(box, rows_, 1);
  ++rows_;
}

void field_grid::add_row(const QString& label, QLayout* boxes) {
  addWidget(new QLabel(label), rows_, 0, Qt::AlignRight | Qt::AlignVCenter);
  addLayout(boxes, rows_, 1);
  ++rows_;
}

void field_grid::add_wide(QWidget* widget) {
  addWidget(widget, rows_, 0, 1, 2);
  ++rows_;
}

}  // namespace balnex::shell
