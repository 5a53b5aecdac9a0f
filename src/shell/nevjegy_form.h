// nevjegy_form: the About box: the product's name, its fund version, its
// subtitle, the version text `verzio`, and the maker's texts (routines/maker_info.h;
// a line says so when no contact is given); "OK" closes it. Opened from the
// main menu's "Névjegy" button, which reads the texts as it opens it.
#pragma once

#include "routines/environment.h"
#include "routines/maker_info.h"
#include "shell/modal_form.h"

class QPushButton;

namespace balnex::shell {

class nevjegy_form : public modal_form {
  Q_OBJECT

 public:
  nevjegy_form(QWidget* parent, const environment& env, const maker_info& maker);
  QPushButton* ok_button() const { return ok_; }

 private:
  QPushButton* ok_;
};

}  // namespace balnex::shell
