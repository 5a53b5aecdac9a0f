/*
 * Carries the mechanics the exchange windows have in common. A drive list fetches its rows through
 * a callback, while the chosen drive lives in ctx.env.drvout. What the opening of tables returns
 * gathers in one string, which is handed back in a single call to close them. The progress window
 * runs the event loop itself, because the work it reports on holds the thread.
 */
#include "exchange/window/exchange_window_parts.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <system_error>

#include "exchange/exchange_drives.h"
#include "platform/file_error_text.h"
#include "shell/form_style.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::exchange {

drive_list::drive_list(std::function<std::vector<platform::drive_row>()> rows, QWidget* parent)
    : shell::drop_down(parent), rows_(std::move(rows)) {
  setMinimumContentsLength(36);
  refill();
}

void drive_list::refill() {
  std::vector<item> items;
  // A drive "E:" named DISK shows as "E:  DISK", while the item's value stays "E:".
  for (const platform::drive_row& r : rows_()) items.push_back({r.megh + "  " + r.nev, r.megh});
  // Replacing the rows must not reach connected slots as if the operator had chosen a drive.
  const QSignalBlocker quiet(this);
  set_items(items);
}

void drive_list::showPopup() {
  refill();
  shell::drop_down::showPopup();
}

drive_list* make_drive_list(shell::form_context& ctx) {
  // Holds ctx by reference, so the context must outlive the list.
  auto rows = [&ctx] {
    return ctx.drives ? exchange_drive_rows(*ctx.drives) : std::vector<platform::drive_row>{};
  };
  auto* list = new drive_list(rows);
  ctx.env.drvout = preset_drive(rows());
  list->set_value(ctx.env.drvout);
  return list;
}

numbering_window::numbering_window() = default;

numbering_window::~numbering_window() { end(); }

void numbering_window::begin(std::string_view title) {
  end();
  window_ = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  window_->setWindowTitle(QString::fromUtf8(title.data(), static_cast<int>(title.size())));
  QVBoxLayout* column = shell::form_column(window_);
  line_ = new QLabel;
  line_->setMinimumWidth(360);
  bar_ = new QProgressBar;
  column->addWidget(line_);
  column->addWidget(bar_);
  shell::style_form(window_);
  window_->show();
  QApplication::processEvents();
}

void numbering_window::step(std::string_view text, int done, int total) {
  if (!window_) return;
  line_->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
  // A total of 0 would give the range 0 to 0, which Qt draws as a busy bar, so 1 takes its place.
  bar_->setRange(0, total > 0 ? total : 1);
  bar_->setValue(done);
  QApplication::processEvents();
}

void numbering_window::end() {
  // Deleting the window takes the label and the bar with it; step tests window_ before using
  // either.
  delete window_;
  window_ = nullptr;
}

window_tables::~window_tables() {
  try {
    close_all();
  } catch (...) {
    // Closing a table only writes what a failed write left; the failure
    // was told where it happened.
  }
}

void window_tables::open(std::string_view name, bool exclusive) {
  opened_ += store::kinyit(areas_, name, {}, {}, exclusive);
}

void window_tables::close_all() {
  // Emptied before closing, so a second call, such as the destructor's after done, hands over an
  // empty list.
  const std::string list = std::move(opened_);
  opened_.clear();
  store::becsuk(areas_, list);
}

void tell_failure(message_box& box, const std::string& what, const std::exception& e) {
  const auto* system = dynamic_cast<const std::system_error*>(&e);
  const std::string reason = system ? platform::file_failure_text(*system) : e.what();
  box.show({what + "\n" + reason, "Hiba", mb_icon::stop, mb_buttons::ok, 1});
}

}  // namespace balnex::exchange
