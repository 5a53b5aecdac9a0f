// What the settlement windows show while the settlement's writers work:
// the waitform around every file copy, the label "CD írás indul...." and
// the wait message of the CD writer, and the main window's always-on-top
// state taken away while the fund's client runs in front of it.
#pragma once

#include <QPointer>
#include <memory>

#include "settlement/cd_writer.h"
#include "settlement/progress_sink.h"

class QLabel;
class QWidget;

namespace balnex::shell {
class waitform;
}

namespace balnex::settlement {

// Opens the shell's waitform on begin() and closes it on end().
class waitform_progress final : public progress_sink {
 public:
  waitform_progress();
  ~waitform_progress() override;
  void begin(std::string_view title, std::string_view line) override;
  void end() override;

 private:
  std::unique_ptr<shell::waitform> window_;
};

// Shows the window's hidden label when the CD writing starts and the wait
// message in a waitform of its own while the writer runs; the waitform
// closes with this object.
class label_cd_feedback final : public cd_feedback {
 public:
  explicit label_cd_feedback(QLabel* label);
  ~label_cd_feedback() override;
  void writing_started() override;
  void waiting(std::string_view text) override;

 private:
  QPointer<QLabel> label_;
  std::unique_ptr<shell::waitform> window_;
};

// While it lives, the top-level window over `form` is not kept on top of
// the others (so the client started meanwhile can come to the front); its
// state comes back when it goes.
class on_top_released {
 public:
  explicit on_top_released(QWidget* form);
  ~on_top_released();
  on_top_released(const on_top_released&) = delete;
  on_top_released& operator=(const on_top_released&) = delete;

 private:
  QPointer<QWidget> window_;
  bool was_on_top_ = false;
};

}  // namespace balnex::settlement
