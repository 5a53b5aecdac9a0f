/*
 * Gives the red action buttons their caption colours, drawn face and size.
 */
#include "shell/menugomb_piros.h"

#include "shell/menu_face.h"

namespace balnex::shell {

menugomb_piros::menugomb_piros(const QString& tag, QSize size, QWidget* parent)
    : menu_button(tag, parent), size_(size) {
  resize(size);
  // A layout may enlarge the button but not squeeze it below this.
  setMinimumSize(size);
}

QColor menugomb_piros::caption_colour() const {
  return isEnabled() ? QColor(255, 255, 255) : QColor(180, 100, 100);
}

QPixmap menugomb_piros::face() const {
  return menu_face_picture(menu_face::red, isEnabled(), size() - QSize(3, 3));
}

}  // namespace balnex::shell
