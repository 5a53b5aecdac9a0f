// jelent_form: the window "E-Jelentés küldése" of the main menu, which
// starts the fund's e-reporting client without waiting for it, and
// "E_jelent alapállapot", which marks the client's open rows deleted.
//
// It reads the company record when it opens. "E-Jelentés" writes the
// parameter file, starts the client and closes the window (a missing
// client is told and the window stays); "E_jelent alapállapot" closes the
// window when the client's table cannot be opened; the exit button closes
// it.
#pragma once

#include <QPushButton>

#include "settlement/e_report_handover.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/modal_form.h"

namespace balnex::settlement {

class jelent_form final : public shell::modal_form {
  Q_OBJECT

 public:
  jelent_form(QWidget* parent, shell::form_context& ctx);

  QPushButton* send_button = nullptr;
  QPushButton* reset_button = nullptr;
  shell::icon_button* exit_button = nullptr;

 private:
  void send();
  void reset();

  shell::form_context& ctx_;
  e_report_company company_;
};

}  // namespace balnex::settlement
