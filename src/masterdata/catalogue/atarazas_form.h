// atarazas_form: the repricing window ("Átárazás"): one date, the validity
// of the fund catalogue's prices to take over, preset to today.
//
// Holds the fund catalogue and the services table for its exclusive use
// while it is open. OK reprices (repricing.h), says "Az átárazás
// megtörtént!" and closes; Kilépés closes without a change.
#pragma once

#include <QPushButton>

#include "masterdata/catalogue/form_tables.h"
#include "routines/date.h"
#include "shell/date_box.h"
#include "shell/form_context.h"
#include "shell/modal_form.h"

namespace balnex::masterdata {

class atarazas_form final : public shell::modal_form {
  Q_OBJECT

 public:
  atarazas_form(QWidget* parent, shell::form_context& ctx);

  shell::date_box* validity = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* exit = nullptr;

  void done(int result) override;

 private:
  void run();

  shell::form_context& ctx_;
  form_tables tables_;
  store::work_area& oep_;
  store::work_area& cikkek_;
  Date date_;
};

}  // namespace balnex::masterdata
