/*
 * Sets up a tool button with a 24 by 24 icon.
 */
#include "shell/icon_button.h"

namespace balnex::shell {

icon_button::icon_button(const QIcon& icon, const QString& tooltip, QWidget* parent)
    : QToolButton(parent) {
  setIcon(icon);
  setIconSize({24, 24});
  setToolTip(tooltip);
  // The button has no text, so the tooltip also names it for screen readers.
  setAccessibleName(tooltip);
  setFocusPolicy(Qt::TabFocus);
  setAutoRaise(false);
}

icon_button::icon_button(kit_icon icon, const QString& tooltip, QWidget* parent)
    : icon_button(make_icon(icon), tooltip, parent) {}

}  // namespace balnex::shell
