// beallit_form: "Cég adatai", the first settings of a settlement code
// whose settlement was never set up; start-up opens it when ceg.tbzar is
// empty.
//
// The boxes are bound to the first ceg record itself: each value left is
// written at once. OK closes the form only when the last-settlement date
// is 2004.09.30 or later and the serial is not 0; Esc does nothing, so
// there is no other way out.
#pragma once

#include <QPushButton>
#include <string>

#include "masterdata/company/company_boxes.h"
#include "masterdata/company/company_record.h"
#include "shell/form_context.h"
#include "shell/modal_form.h"

namespace balnex::masterdata {

class beallit_form : public shell::modal_form {
  Q_OBJECT

 public:
  beallit_form(QWidget* parent, shell::form_context& ctx);
  ~beallit_form() override;

  company_boxes& boxes() { return boxes_; }
  QPushButton* ok_button() const { return ok_; }

 protected:
  void on_escape() override {}
  void reject() override {}  // only OK closes it

 private:
  void write_through(std::string_view field);
  void finish();

  shell::form_context& ctx_;
  std::string opened_;
  company_data data_;
  company_boxes boxes_;
  QPushButton* ok_ = nullptr;
};

}  // namespace balnex::masterdata
