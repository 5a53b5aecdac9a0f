// menu_logo: the maker's logo of the menu's opening animation, drawn in
// code: a drop of water over waves and the product's name, scaled to the
// height the animation gives it.
#pragma once

#include <QWidget>

namespace balnex::shell {

class menu_logo : public QWidget {
  Q_OBJECT

 public:
  static constexpr int full_height = 60;
  explicit menu_logo(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace balnex::shell
