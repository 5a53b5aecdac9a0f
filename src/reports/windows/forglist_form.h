// forglist_form: the prescription list's window ("Nyomtatás"), opened by
// the Print button of the prescription window through open_forglist().
//
// Its boxes hold the filters (forglist_filters.h), starting in the month
// in which the next settlement period begins, with totals only on. The
// service box asks the service lookup (cikker, in name order) for the code
// of what was typed and then shows the name the lookup stopped on; Esc
// there leaves the code blank, which no item matches. The TAJ box refuses
// a nine-character number that fails its check digit and warns of any
// other. The check boxes take "1" and "0"; their tab order sends the user
// from the corrections box to the totals box and on to "Nyomtatás", while
// Up goes back. "Nyomtatás" selects lista, builds slista and hands the
// printed report "forglist" to the preview, from which the user prints or
// saves a PDF; with nothing selected it says so and goes back to the
// first date. The window stays open for another print until "Kilépés".
// It works on the tables the prescription window has open and opens the
// ones it misses (forg, forgtet, cikkek, forghely, ceg), shared, closing
// only those again.
#pragma once

#include <QPushButton>
#include <functional>

#include "masterdata/catalogue/form_tables.h"
#include "reports/prescription_list/forglist_filters.h"
#include "shell/check_box.h"
#include "shell/date_box.h"
#include "shell/drop_down.h"
#include "shell/form_context.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"
#include "shell/report/report_layout.h"
#include "shell/report/report_row_source.h"

namespace balnex::reports {

class forglist_form final : public shell::modal_form {
  Q_OBJECT

 public:
  forglist_form(QWidget* parent, shell::form_context& ctx);

  shell::date_box* from = nullptr;
  shell::date_box* to = nullptr;
  shell::drop_down* place = nullptr;
  shell::drop_down* title = nullptr;  // stores "1" ... "6", "" for every title
  shell::line_box* bno = nullptr;
  shell::line_box* service = nullptr;
  shell::drop_down* afa = nullptr;
  shell::line_box* taj = nullptr;
  shell::check_box* corrections = nullptr;
  shell::check_box* totals_only = nullptr;
  QPushButton* print_button = nullptr;  // "Nyomtatás"
  QPushButton* exit_button = nullptr;   // "Kilépés"

  // The filters as the boxes have set them; cikk is the lookup's answer.
  const forglist_filters& filters() const { return filters_; }

  // Where a finished report goes: the preview (show_report) unless a test
  // puts something else here.
  std::function<void(const report_layout&, report_row_source&)> present;

  void done(int result) override;

 private:
  void fill_places();
  void choose_service();
  void print();

  shell::form_context& ctx_;
  masterdata::form_tables tables_;
  forglist_filters filters_;
  std::string title_value_;
};

// What the prescription window's Print button calls: runs the window
// modally over `parent`. A table that cannot be opened is told to the
// user, and the window does not open.
int open_forglist(QWidget* parent, shell::form_context& ctx);

}  // namespace balnex::reports
