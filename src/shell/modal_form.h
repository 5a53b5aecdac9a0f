// modal_form: the base of every modal window of the program.
//
// It has no close box unless asked for (the user leaves a form by its own
// buttons or Esc), keeps its size unless it may be resized, opens centred
// over its parent (over the screen without one) and shows tooltips. Keys
// behave the same in every form: Esc calls on_escape(), which closes the
// form as cancelled unless a form says otherwise; Enter on a push button
// presses it, Enter anywhere else moves to the next box, like Tab. The
// kit's boxes handle their own Enter (they run their leave checks first).
#pragma once

#include <QDialog>
#include <QString>

namespace balnex::shell {

struct form_options {
  bool resizable = false;
  bool close_box = false;
};

class modal_form : public QDialog {
  Q_OBJECT

 public:
  modal_form(QWidget* parent, const QString& title, form_options options = {});

 protected:
  virtual void on_escape() { reject(); }
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  form_options options_;
  bool centred_ = false;
};

// Moves a window so that its centre is over the centre of `over` (or of
// the screen when over is null).
void centre_window(QWidget* window, QWidget* over);

}  // namespace balnex::shell
