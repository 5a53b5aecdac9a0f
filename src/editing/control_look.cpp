/*
 * Builds a widget's style sheet from three strings kept as properties on the widget itself: the
 * sheet it had at first and one part for each look. Each setter first remembers that sheet, then
 * replaces its own part and composes all three, so repeated calls never pile up rules.
 */
#include "editing/control_look.h"

#include <QString>
#include <QVariant>
#include <QWidget>

namespace balnex::editing {
namespace {

// The form's own sheet as it was before the controller added to it, and
// the two parts the controller adds.
constexpr const char* own_sheet = "balnex_own_style_sheet";
constexpr const char* text_part = "balnex_disabled_text";
constexpr const char* list_part = "balnex_list_background";

void compose(QWidget* w) {
  const QString sheet = w->property(own_sheet).toString() + w->property(text_part).toString() +
                        w->property(list_part).toString();
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

// Stores the sheet on the first call only; later the widget's sheet already holds the added parts.
// An empty sheet still counts as remembered.
void remember_own_sheet(QWidget* w) {
  if (!w->property(own_sheet).isValid()) w->setProperty(own_sheet, w->styleSheet());
}

}  // namespace

void show_disabled_text_black(QWidget* control) {
  remember_own_sheet(control);
  control->setProperty(text_part, QStringLiteral(" *:disabled { color: black; }"));
  compose(control);
}

void set_list_background(QWidget* list_box, list_shade shade) {
  remember_own_sheet(list_box);
  const QString colour = shade == list_shade::locked ? QStringLiteral("rgb(192, 192, 192)")
                                                     : QStringLiteral("white");
  list_box->setProperty(
      list_part, QStringLiteral(" QAbstractItemView, QAbstractItemView:disabled { background-color: %1; }")
                     .arg(colour));
  compose(list_box);
}

}  // namespace balnex::editing
