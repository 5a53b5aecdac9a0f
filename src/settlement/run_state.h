// settlement_run_state: what one opening of the settlement window has done
// with the settlement serial.
//
// The window makes one when it opens, tells it about the run ("OK"), and
// hands it to the writers that may store the serial (e_lemez, the save
// button, the e-report hand-over). It stores the serial (ceg.tbsorsz =
// tbsorsz) only after a run that was not a trial, and at most once, even
// when a second writer succeeds later or a writer is called twice; a
// window without a run stores nothing. Trial runs, the tb_path files and
// the copies on C: never reach it.
#pragma once

#include <functional>

namespace balnex::settlement {

class settlement_run_state {
 public:
  // `store_serial` writes the window's serial into the company record.
  explicit settlement_run_state(std::function<void()> store_serial);

  // The run has been made; `trial` when its output was blank or it was
  // restricted to one dispensing place.
  void run_done(bool trial);

  bool has_run() const { return has_run_; }
  bool trial() const { return trial_; }
  bool serial_stored() const { return stored_; }

  // Called by a writer that succeeded: stores the serial when the run was
  // not a trial and nothing stored it yet. True when this call stored it.
  bool handed_over();

 private:
  std::function<void()> store_serial_;
  bool has_run_ = false;
  bool trial_ = true;
  bool stored_ = false;
};

}  // namespace balnex::settlement
