// menugomb_kozepes: the main menu's picture button: a face, a caption of
// one or two lines, the hot letter small in the lower right corner and the
// names of its neighbours for the arrow keys.
//
// Enabled, the captions take the button's text colour (grey 90,90,90 when
// none is set), the enabled face shows and so does the letter; disabled,
// the captions take the background colour (light grey 190,190,190 when
// none is set), the disabled face shows and the letter is hidden. The
// second caption line shows only on buttons at least 40 pixels high.
#pragma once

#include <QColor>
#include <optional>

#include "shell/menu_button.h"
#include "shell/menu_layout.h"

namespace balnex::shell {

class menugomb_kozepes : public menu_button {
  Q_OBJECT

 public:
  menugomb_kozepes(const menu_button_def& def, QWidget* parent = nullptr);

  QString name() const { return name_; }
  QString betu() const { return betu_; }
  bool letter_shown() const { return isEnabled() && !betu_.isEmpty(); }
  QString szomszed(menu_direction d) const;
  int labtop() const { return labtop_; }

  void set_text_colour(std::optional<QColor> c) {
    text_colour_ = c;
    update();
  }
  void set_back_colour(std::optional<QColor> c) {
    back_colour_ = c;
    update();
  }
  void set_faces(QPixmap enabled, QPixmap disabled);

  QSize sizeHint() const override { return {190, 44}; }

 protected:
  QColor caption_colour() const override;
  QPixmap face() const override;
  bool shows_second_line() const override { return height() >= 40; }
  void paint_extra(QPainter& p) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString name_, betu_;
  QString fel_, le_, bal_, jobb_;
  menu_face colour_;
  std::optional<QColor> text_colour_, back_colour_;
  QPixmap picture_enabled_, picture_disabled_;
  int labtop_ = 0;
};

}  // namespace balnex::shell
