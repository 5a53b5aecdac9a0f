// menu_button: what the picture buttons of the menu and the red action
// buttons have in common: a face picture filling the button, a caption of
// one or two lines ("first|second" in the tag), the press look (the face
// moves 3 pixels right and down while the mouse is down) and the action,
// which runs on a click only while the button is enabled.
//
// Subclasses say which colours the captions take and which face shows,
// and may draw more (the hot letter).
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

namespace balnex::shell {

class menu_button : public QWidget {
  Q_OBJECT

 public:
  explicit menu_button(const QString& tag, QWidget* parent = nullptr);

  QString tag() const { return tag_; }
  void set_tag(const QString& tag);
  QString first_line() const { return first_; }
  QString second_line() const { return second_; }  // "" when not shown
  void set_action(std::function<void()> action) { action_ = std::move(action); }
  // Runs the action when the button is enabled (a click, Enter, a letter).
  void activate();
  // Sets the captions again from the tag and repaints.
  virtual void refresh();

 signals:
  void clicked();

 protected:
  virtual QColor caption_colour() const = 0;
  virtual QPixmap face() const = 0;
  virtual bool shows_second_line() const;
  virtual void paint_extra(QPainter& /*p*/) {}
  void caption_fonts(int& first, int& second) const;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  bool pressed() const { return pressed_; }

 private:
  QString tag_, first_, second_;
  std::function<void()> action_;
  bool pressed_ = false;
};

}  // namespace balnex::shell
