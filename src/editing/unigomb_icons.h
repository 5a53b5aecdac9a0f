// unigomb_icons: the picture on each of the controller's buttons, drawn
// in code like the kit's icons (which give all but the undo arrow), and
// for the disabled state the same picture faded to light grey, coloured
// ones included, so that no disabled button looks pressable.
#pragma once

#include <QIcon>

#include "editing/buttons.h"

namespace balnex::editing {

QIcon unigomb_icon(button b, int size = 24);

}  // namespace balnex::editing
