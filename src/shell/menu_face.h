// menu_face: the faces of the picture buttons, drawn in code in any size:
// blue or red, each in an enabled and a faded disabled form.
#pragma once

#include <QPixmap>
#include <QSize>

#include "shell/menu_layout.h"

namespace balnex::shell {

QPixmap menu_face_picture(menu_face colour, bool enabled, QSize size);

}  // namespace balnex::shell
