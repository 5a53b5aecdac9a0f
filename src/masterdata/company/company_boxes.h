// company_boxes: the boxes the company form and the first-use settings
// form share (name, address, owner, code, periods per month, VAT scope,
// last settlement date and serial), bound to a company_data.
//
// Each box writes its value into the data when it is left; `stored` is
// then called with the field's name, so a form bound straight to ceg can
// write the field through at once. The name and the code are read-only.
#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>
#include <string_view>

#include "masterdata/company/company_record.h"
#include "shell/date_box.h"
#include "shell/drop_down.h"
#include "shell/form_context.h"
#include "shell/form_style.h"
#include "shell/line_box.h"
#include "shell/number_box.h"

namespace balnex::masterdata {

struct company_boxes {
  using stored_hook = std::function<void(std::string_view field)>;

  company_boxes(shell::form_context& ctx, company_data& data, int tulnev_chars,
                stored_hook stored = {});

  // The rows in the order of the forms; the serial's caption differs, and
  // the company form puts more on the serial's row (`serial_row_extra`).
  void add_to(shell::field_grid& grid, const QString& serial_caption,
              QLayout* serial_row_extra = nullptr);
  void refresh();

  QLineEdit* gyfnev;
  shell::line_box* irsz;
  shell::line_box* varos;
  shell::line_box* utca;
  shell::line_box* tulnev;
  QLineEdit* tbkod;
  shell::drop_down* tbdb;
  shell::drop_down* afakor;
  shell::date_box* tbzar;
  shell::number_box* tbsorsz;
};

}  // namespace balnex::masterdata
