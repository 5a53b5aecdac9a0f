// exchange_window_parts: what the two exchange windows share: the drive
// list that refills itself each time it opens, the progress window of the
// numbering, the tables a window opens and closes again, and the way a
// failure of the store or a drive is told.
#pragma once

#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "exchange/import_rules.h"
#include "platform/drive_routines.h"
#include "routines/message_box.h"
#include "shell/drop_down.h"
#include "shell/form_context.h"
#include "store/cursor/work_area.h"

class QLabel;
class QProgressBar;

namespace balnex::exchange {

// A drop_down of the removable drives ("E:" shown with its caption) that
// asks for its rows again whenever it is opened.
class drive_list final : public shell::drop_down {
  Q_OBJECT

 public:
  explicit drive_list(std::function<std::vector<platform::drive_row>()> rows,
                      QWidget* parent = nullptr);
  void refill();
  void showPopup() override;

 private:
  std::function<std::vector<platform::drive_row>()> rows_;
};

// The drive list of a window over the context's drives, with drvout set to
// its preset drive and shown.
drive_list* make_drive_list(shell::form_context& ctx);

// The modeless window "Bejövő vények feldolgozása" with its line and bar.
class numbering_window final : public import_progress {
 public:
  numbering_window();
  ~numbering_window() override;
  void begin(std::string_view title) override;
  void step(std::string_view text, int done, int total) override;
  void end() override;
  // For tests: the window while it is shown.
  QWidget* window() const { return window_; }

 private:
  QWidget* window_ = nullptr;
  QLabel* line_ = nullptr;
  QProgressBar* bar_ = nullptr;
};

// The tables a window opened itself (kinyit), closed again with becsuk.
class window_tables {
 public:
  explicit window_tables(store::work_areas& areas) : areas_(areas) {}
  ~window_tables();
  void open(std::string_view name, bool exclusive);
  void close_all();

 private:
  store::work_areas& areas_;
  std::string opened_;
};

// Shows `what`, a line break and the reason of the failure (the path and
// the system's answer for a file that refused).
void tell_failure(message_box& box, const std::string& what, const std::exception& e);

}  // namespace balnex::exchange
