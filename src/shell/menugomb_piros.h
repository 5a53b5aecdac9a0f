// menugomb_piros_nagy and menugomb_piros_kicsi: the red action buttons of
// the settlement and e-report forms, built like the menu's picture
// buttons but without letter or neighbours. Enabled: white captions on the
// red face; disabled: captions in (180, 100, 100) on the faded face. They
// differ only in size.
#pragma once

#include "shell/menu_button.h"

namespace balnex::shell {

class menugomb_piros : public menu_button {
  Q_OBJECT

 public:
  menugomb_piros(const QString& tag, QSize size, QWidget* parent);
  QSize sizeHint() const override { return size_; }

 protected:
  QColor caption_colour() const override;
  QPixmap face() const override;

 private:
  QSize size_;
};

class menugomb_piros_nagy : public menugomb_piros {
  Q_OBJECT
 public:
  explicit menugomb_piros_nagy(const QString& tag, QWidget* parent = nullptr)
      : menugomb_piros(tag, {220, 56}, parent) {}
};

class menugomb_piros_kicsi : public menugomb_piros {
  Q_OBJECT
 public:
  explicit menugomb_piros_kicsi(const QString& tag, QWidget* parent = nullptr)
      : menugomb_piros(tag, {150, 34}, parent) {}
};

}  // namespace balnex::shell
