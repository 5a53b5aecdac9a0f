// elszamzar_form: the window "Elszámolás lezárása": the current period in
// two read-only date boxes captioned "Időszak"; "OK" closes it
// (settlement_closing.h), says "Az elszámolás zárása megtörtént!",
// empties the tb_path folder and closes the window; the exit button closes
// it without a change. There is no question first: "OK" always closes the
// period shown. The company record is open while the window is.
#pragma once

#include <QPushButton>
#include <string>

#include "settlement/closing/settlement_closing.h"
#include "shell/date_box.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/modal_form.h"

namespace balnex::settlement::closing {

class elszamzar_form final : public shell::modal_form {
  Q_OBJECT

 public:
  elszamzar_form(QWidget* parent, shell::form_context& ctx);
  ~elszamzar_form() override;

  shell::date_box* first_day = nullptr;
  shell::date_box* last_day = nullptr;
  QPushButton* ok = nullptr;
  shell::icon_button* exit = nullptr;

  const settlement_period& period() const { return period_; }
  void done(int result) override;

 private:
  void close_shown_period();
  void close_company();
  void show_period();

  shell::form_context& ctx_;
  std::string opened_;  // what kinyit opened, for becsuk
  settlement_period period_;
};

}  // namespace balnex::settlement::closing
