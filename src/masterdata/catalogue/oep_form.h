// oep_form: the fund catalogue ("OEP törzs"), browsed, searched and
// printed through the record controller, which offers no editing here:
// the program only reads the catalogue.
//
// Opens the catalogue and the code's services table, both shared and in
// code order, and closes them when it closes. "Beléptetés" takes the
// current entry over as a new service (service_takeover.h); the form
// stays on the entry.
#pragma once

#include <QPushButton>

#include "editing/edit_hooks.h"
#include "editing/store_backend.h"
#include "editing/unigomb.h"
#include "masterdata/catalogue/form_tables.h"
#include "shell/check_box.h"
#include "shell/drop_down.h"
#include "shell/form_context.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"
#include "shell/number_box.h"

namespace balnex::masterdata {

class oep_form final : public shell::modal_form, public editing::edit_hooks {
  Q_OBJECT

 public:
  oep_form(QWidget* parent, shell::form_context& ctx);

  shell::line_box *ttt = nullptr, *cikknev = nullptr, *kisz = nullptr, *tbsz = nullptr;
  shell::number_box *far = nullptr, *tbft = nullptr, *r90ft = nullptr;
  shell::check_box *rkgy = nullptr, *rhon = nullptr, *ruba = nullptr, *r100 = nullptr,
                   *r90 = nullptr;
  shell::drop_down* afa = nullptr;
  QPushButton* beleptetes = nullptr;
  editing::unigomb* gomb = nullptr;

  void done(int result) override;

 private:
  void find_function() override;
  void print_function() override;
  void take_over();

  shell::form_context& ctx_;
  form_tables tables_;
  store::work_area& oep_;
  store::work_area& cikkek_;
  editing::store_backend backend_;
};

}  // namespace balnex::masterdata
