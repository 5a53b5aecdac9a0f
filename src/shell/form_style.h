// form_style: the one look of every window: font, margins, spacing, the
// button row at the bottom and the colour of the box that has the focus.
//
// Every form lays itself out through these helpers (or through a Designer
// form that it then passes to style_form), so thirty-odd windows look and
// behave alike.
#pragma once

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QString>
#include <QVBoxLayout>
#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace balnex::shell {

inline constexpr int form_margin = 10;
inline constexpr int form_spacing = 6;
inline constexpr int form_font_points = 10;

QFont form_font(int points = form_font_points, bool bold = false);
// Font, focus colour and tooltips for a window and everything in it.
void style_form(QWidget* window);
// The main column of a window, with the kit's margins and spacing.
QVBoxLayout* form_column(QWidget* window);
// Buttons right-aligned in one row, in the order given.
QHBoxLayout* button_row(std::initializer_list<QAbstractButton*> buttons);

// Labelled boxes in two columns: label on the left, box on the right.
class field_grid : public QGridLayout {
 public:
  field_grid();
  void add_row(const QString& label, QWidget* box);
  void add_row(const QString& label, QLayout* boxes);
  void add_wide(QWidget* widget);  // across both columns

 private:
  int rows_ = 0;
};

}  // namespace balnex::shell
