// forghely_form: the dispensing places ("Forgalmazói helyek"), one record
// at a time through the record controller, without Find and Print.
//
// Opens the code's place table for its exclusive use, in code order, and
// closes it when it closes. The code box is editable only while a new
// place is being added; a code outside 3000 to 3999 cannot be left, and
// one that another place has is refused with "Létező azonosító!".
#pragma once

#include "editing/edit_hooks.h"
#include "editing/store_backend.h"
#include "editing/unigomb.h"
#include "masterdata/catalogue/form_tables.h"
#include "shell/form_context.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"

namespace balnex::masterdata {

class forghely_form final : public shell::modal_form, public editing::edit_hooks {
  Q_OBJECT

 public:
  forghely_form(QWidget* parent, shell::form_context& ctx);

  shell::line_box* kod = nullptr;
  shell::line_box* nev = nullptr;
  editing::unigomb* gomb = nullptr;

  void done(int result) override;

 private:
  void set_etc_control() override;
  bool code_acceptable(const std::string& code);

  shell::form_context& ctx_;
  form_tables tables_;
  store::work_area& area_;
  editing::store_backend backend_;
};

}  // namespace balnex::masterdata
