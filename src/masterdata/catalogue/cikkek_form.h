// cikkek_form: the services of the settlement code ("Szolgáltatások"):
// code, names, the current and the old price set side by side, the date
// of the last price change and the legal titles, one service at a time
// through the record controller.
//
// Opens the code's services table (shared, in code order) and closes it
// when it closes. The code box is editable only while a new service is
// added; a code that another service has is refused with "Létező TTT
// kód!", and from the first code check on the form browses in name order.
// Prices that break their rule cannot be left; an unknown support class is
// told with "Nem létező támogatás!". Find opens the service lookup, Print
// the printed list of the services.
#pragma once

#include "editing/edit_hooks.h"
#include "editing/store_backend.h"
#include "editing/unigomb.h"
#include "masterdata/catalogue/form_tables.h"
#include "shell/check_box.h"
#include "shell/date_box.h"
#include "shell/drop_down.h"
#include "shell/form_context.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"
#include "shell/number_box.h"

namespace balnex::masterdata {

class cikkek_form final : public shell::modal_form, public editing::edit_hooks {
  Q_OBJECT

 public:
  cikkek_form(QWidget* parent, shell::form_context& ctx);

  // One price set's boxes.
  struct price_set {
    shell::number_box* far = nullptr;
    shell::number_box* tbar = nullptr;
    shell::line_box* tbsz = nullptr;
    shell::number_box* tbft = nullptr;
    shell::number_box* r100ft = nullptr;
    shell::number_box* r90ft = nullptr;
    shell::drop_down* afa = nullptr;
  };

  shell::line_box* ttt = nullptr;
  shell::line_box* cikknev = nullptr;
  shell::line_box* kisz = nullptr;
  price_set current, old;
  shell::date_box* erv = nullptr;
  shell::check_box *rhon = nullptr, *rkgy = nullptr, *ruba = nullptr, *r100 = nullptr,
                   *r90 = nullptr;
  editing::unigomb* gomb = nullptr;

  void done(int result) override;

 private:
  void find_function() override;
  void set_etc_control() override;
  void print_function() override;

  price_set make_set(const char* prefix);
  bool code_acceptable(const std::string& code);
  Decimal price_of(const char* field);

  shell::form_context& ctx_;
  form_tables tables_;
  store::work_area& area_;
  editing::store_backend backend_;
};

}  // namespace balnex::masterdata
