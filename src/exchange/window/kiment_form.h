// kiment_form: the export window "Vények kimentése".
//
// The operator types a record date; leaving the box checks it (three
// refusals) and shows the serial range; then a removable drive is chosen
// (a diskette in A: must be ready and empty) and "OK" writes the medium
// and stores ceg.kidat. A drive that refuses the write is told with its
// reason and the window stays, so another drive can be chosen. On a code
// that does not exchange prescriptions the window says so and closes
// without opening a table.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <optional>

#include "exchange/export_rules.h"
#include "exchange/window/exchange_window_parts.h"
#include "shell/date_box.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"

namespace balnex::exchange {

class kiment_form final : public shell::modal_form {
  Q_OBJECT

 public:
  kiment_form(QWidget* parent, shell::form_context& ctx);
  ~kiment_form() override;

  shell::date_box* date_box = nullptr;
  shell::line_box* kidat_box = nullptr;
  shell::line_box* tol_box = nullptr;
  shell::line_box* ig_box = nullptr;
  drive_list* drives = nullptr;
  QPushButton* ok_button = nullptr;
  shell::icon_button* exit_button = nullptr;

  bool usable() const { return usable_; }
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void entering_date();
  bool leaving_date(const Date& d);
  void drive_chosen();
  void write();
  void show_range(int tol, int ig);

  shell::form_context& ctx_;
  window_tables tables_;
  bool usable_ = false;
  Date datum_;
  std::optional<export_range> range_;
};

}  // namespace balnex::exchange
