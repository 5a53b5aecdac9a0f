// tbelszam_form: the settlement window "TB elszámolás".
//
// Opening makes the work tables anew and proposes the period, the serial
// and the company's values (open_settlement). The inputs follow their
// rules as the operator types: a period typed over the proposed one only
// warns; the missed range must lie before the period; choosing a
// dispensing place makes the run a trial run; a blank output disables the
// serial and the two counts. "OK" checks the missed range first and then
// runs (settle), disables every input (their text turns blue), shows the
// error list and the summary in the print preview, shows the two files of
// tb_path and sets the buttons by the mode and the output: the save button
// after a run onto a drive, the e-report files and the e-report button in
// e-report mode, otherwise the window closes.
//
// Everything outside the program that fails (the company folder, a drive,
// the CD writer, the fund's client) is told to the operator with its
// reason by the writers or here; none of it is thrown out of the window.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <optional>
#include <vector>

#include "settlement/run_state.h"
#include "settlement/settlement_run.h"
#include "settlement/window/output_choices.h"
#include "shell/check_box.h"
#include "shell/date_box.h"
#include "shell/drop_down.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"
#include "shell/number_box.h"
#include "shell/report/report_layout.h"
#include "shell/report/report_row_source.h"

namespace balnex::settlement {

class tbelszam_form final : public shell::modal_form {
  Q_OBJECT

 public:
  tbelszam_form(QWidget* parent, shell::form_context& ctx);
  ~tbelszam_form() override;

  // How a report is shown: the print preview unless a test says otherwise.
  using report_viewer = std::function<void(const report_layout&, report_row_source&)>;
  void set_report_viewer(report_viewer viewer) { viewer_ = std::move(viewer); }

  shell::date_box* datum1_box = nullptr;
  shell::date_box* datum2_box = nullptr;
  shell::drop_down* place_list = nullptr;
  shell::number_box* serial_box = nullptr;
  shell::drop_down* output_list = nullptr;
  QLabel* kind_label = nullptr;
  shell::line_box* tbdb_box = nullptr;
  shell::date_box* missed_from_box = nullptr;
  shell::date_box* missed_to_box = nullptr;
  shell::number_box* onkorr_box = nullptr;
  QLabel* attachments_caption = nullptr;
  QLabel* egyedi_caption = nullptr;
  QLabel* onkorr_caption = nullptr;
  shell::number_box* egyedi_box = nullptr;
  shell::check_box* bno_check = nullptr;
  shell::line_box* fejf_box = nullptr;
  shell::line_box* frgf_box = nullptr;
  QPushButton* ok_button = nullptr;
  shell::icon_button* save_button = nullptr;
  shell::icon_button* exit_button = nullptr;
  QPushButton* ejelent_button = nullptr;
  QLabel* cd_label = nullptr;

  const run_proposal& proposal() const { return proposal_; }
  // The last run; nullopt before "OK".
  const std::optional<run_outcome>& outcome() const { return outcome_; }
  const settlement_run_state& run_state() const { return state_; }
  const std::vector<output_choice>& choices() const { return choices_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void fill_places();
  void place_chosen();
  void output_changed();
  void output_left();
  run_inputs inputs() const;
  output_choice chosen_output() const;
  void run();
  void after_run();
  void save();
  void hand_over();
  void store_serial();
  bool tell_failure(const std::exception& e, const char* what);
  void set_inputs_enabled(bool on);

  shell::form_context& ctx_;
  run_setup setup_;
  run_proposal proposal_;
  bool opened_ = false;  // the work tables could be made
  Date datum1_, datum2_, missed_from_, missed_to_;
  std::vector<output_choice> choices_;
  settlement_run_state state_;
  std::optional<run_outcome> outcome_;
  std::optional<work_tables> tables_;  // after the run: tbfej and tbforg for the writers
  report_viewer viewer_;
};

}  // namespace balnex::settlement
