// ceg_form: "Cég adatai", the company data and settlement state of the
// current settlement code, opened from the main menu.
//
// The boxes edit a working copy of the first ceg record (ceg1, held by
// the form); OK writes the listed fields back and, for a classified bath,
// keeps only the services of its class, in one transaction. The exit
// button writes nothing back. The report-layout date is bound to the
// settings table balnex directly. Typing T in the last-settlement box
// shows the deletion of old prescriptions. A stored e-report password
// that no longer opens (e_report_password.h) is told on opening, and the
// password box asks for it again.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <string>

#include "masterdata/company/company_boxes.h"
#include "masterdata/company/company_record.h"
#include "shell/form_context.h"
#include "shell/modal_form.h"

class QGroupBox;

namespace balnex::masterdata {

struct pruning_progress;

// The progress label's text during the deletion of old prescriptions.
std::string pruning_progress_text(const pruning_progress& p);

class ceg_form : public shell::modal_form {
  Q_OBJECT

 public:
  ceg_form(QWidget* parent, shell::form_context& ctx);
  ~ceg_form() override;

  company_boxes& boxes() { return boxes_; }
  shell::line_box* besor_box() const { return besor_; }
  shell::date_box* tb400dat_box() const { return tb400dat_; }
  shell::line_box* ejelnev_box() const { return ejelnev_; }
  shell::line_box* ejelpass_box() const { return ejelpass_; }
  QGroupBox* ejelent_group() const { return ejelent_; }
  QWidget* pruning_panel() const { return pruning_; }
  shell::line_box* pruning_year_box() const { return year_; }
  QLabel* pruning_progress() const { return progress_; }
  QPushButton* pruning_button() const { return prune_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* exit_button() const { return exit_; }
  const company_data& working_copy() const { return work_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void bind_settlement_checks();
  void check_stored_password();
  void save();
  void prune();
  void close_tables();
  Date stored_tb400dat();
  void store_tb400dat(Date d);

  shell::form_context& ctx_;
  std::string opened_;  // the kinyit results, for becsuk
  company_data work_;   // the working copy ceg1
  std::string typed_password_;
  Date opening_tb400dat_, opening_tbzar_;
  Decimal opening_tbsorsz_;
  bool tbzar_changed_ = false;
  company_boxes boxes_;
  shell::line_box* besor_ = nullptr;
  shell::date_box* tb400dat_ = nullptr;
  QGroupBox* ejelent_ = nullptr;
  shell::line_box* ejelnev_ = nullptr;
  shell::line_box* ejelpass_ = nullptr;
  QWidget* pruning_ = nullptr;
  shell::line_box* year_ = nullptr;
  QLabel* progress_ = nullptr;
  QPushButton* prune_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* exit_ = nullptr;
};

}  // namespace balnex::masterdata
