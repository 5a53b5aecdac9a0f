// main_menu: the program's home screen: the picture buttons in their four
// groups, the exit button, the institution's name, the archive mark and
// the clock, with the opening animation.
//
// Each button opens the form of its name through the form registry,
// modally; meanwhile the clock is paused. After the form the menu closes
// every table (through the hook start-up gives it), refreshes itself and
// gives the focus back to the button; after the year-end closing it does
// neither; whenever the form has asked the program to end (menukilep),
// the menu closes. The menu sees every key before its buttons: hot
// letters, arrows (the walk of menu_model), Enter, Esc (after "Kilép?"),
// Ctrl+End. During the opening animation a key or a click skips it.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <map>
#include <string>

#include "shell/form_context.h"
#include "shell/form_registry.h"
#include "shell/menu_model.h"

class QGroupBox;
class QLabel;

namespace balnex::shell {

class menu_clock;
class menu_logo;
class menugomb_kozepes;

struct menu_options {
  bool animate = true;  // tests switch the opening animation off
};

struct menu_hooks {
  std::function<void()> close_all_tables;         // after each form; none: nothing to close
  std::function<std::string()> institution_name;  // none: the environment's gyfnev, trimmed
};

class main_menu : public QDialog {
  Q_OBJECT

 public:
  main_menu(QWidget* parent, form_context& ctx, const form_registry& forms,
            menu_options options = {}, menu_hooks hooks = {});

  // The refresh: after a form (true) or at the end of the animation (false).
  void beallitas(bool after_form);
  // The arrow-key walk; true when a button got the focus.
  bool tovabblep(const QString& start, const QString& target, menu_direction d);
  void skip_animation();

  menugomb_kozepes* button(const QString& name) const;
  const menu_model& model() const { return model_; }
  menu_clock* clock() const { return clock_; }
  QLabel* archive_mark() const { return archive_; }
  QLabel* institution() const { return institution_; }
  bool animating() const { return !opened_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool handle_key(QKeyEvent* event);
  void run_button(const QString& name);
  void close_menu();
  menugomb_kozepes* focused_button() const;

  form_context& ctx_;
  const form_registry& forms_;
  menu_options options_;
  menu_hooks hooks_;
  menu_model model_;
  std::map<QString, menugomb_kozepes*> buttons_;
  std::vector<QGroupBox*> groups_;
  menu_clock* clock_ = nullptr;
  menu_logo* logo_ = nullptr;
  QLabel* archive_ = nullptr;
  QLabel* institution_ = nullptr;
  QLabel* title_ = nullptr;
  QTimer animation_;
  bool opened_ = false;
  bool started_ = false;
  bool in_form_ = false;
};

}  // namespace balnex::shell
