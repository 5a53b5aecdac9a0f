// kit_icons: the small pictures of the kit's icon buttons, drawn in code
// so that the program ships no image files: navigation arrows, new, edit,
// delete, save, cancel, search, print and exit, each with a faded form for
// the disabled state.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace balnex::shell {

enum class kit_icon {
  first,
  previous,
  next,
  last,
  add,
  edit,
  remove,
  save,
  cancel,
  search,
  print,
  exit
};

QIcon make_icon(kit_icon which, int size = 24);

// The same picture in light grey (white kept white): the disabled look of
// every picture button of the kit.
QPixmap faded(const QPixmap& normal);

}  // namespace balnex::shell
