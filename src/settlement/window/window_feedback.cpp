/*
 * Puts a waitform or a label on screen around blocking work and takes it away again. Each waitform
 * belongs to a unique_ptr, so destroying the holder closes it. Widgets owned elsewhere are held
 * through QPointer, which turns null if they die first.
 */
#include "settlement/window/window_feedback.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

#include "shell/waitform.h"

namespace balnex::settlement {

waitform_progress::waitform_progress() = default;
waitform_progress::~waitform_progress() = default;

void waitform_progress::begin(std::string_view title, std::string_view line) {
  window_.reset();
  window_ = std::make_unique<shell::waitform>(std::string(title), std::string(line));
}

void waitform_progress::end() { window_.reset(); }

label_cd_feedback::label_cd_feedback(QLabel* label) : label_(label) {}
label_cd_feedback::~label_cd_feedback() = default;

void label_cd_feedback::writing_started() {
  if (label_) {
    label_->show();
    // repaint() draws at once, whereas update() would wait for an event loop that the work ahead
    // may hold up.
    label_->repaint();
  }
  QCoreApplication::processEvents();
}

void label_cd_feedback::waiting(std::string_view text) {
  if (window_)
    window_->set_line(std::string(text));
  else
    window_ = std::make_unique<shell::waitform>("CD írás", std::string(text));
  QCoreApplication::processEvents();
}

on_top_released::on_top_released(QWidget* form) {
  QWidget* parent = form != nullptr ? form->parentWidget() : nullptr;
  if (parent == nullptr) return;
  window_ = parent->window();
  was_on_top_ = window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  if (was_on_top_) {
    // Qt hides a window when its flags change, so show() must follow here and in the destructor.
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    window_->show();
  }
}

on_top_released::~on_top_released() {
  if (window_ && was_on_top_) {
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window_->show();
  }
}

}  // namespace balnex::settlement
