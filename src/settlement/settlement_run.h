// The settlement run ("OK" of the window "TB elszámolás") as rules.
//
// The window calls open_settlement() when it opens (the work tables are
// made anew and the company's values read for the proposal) and
// settle() when "OK" is pressed. settle() checks the missed range first and
// stops there, changing nothing, when it is wrong. Otherwise nothing stops
// it: it packs the dispensing places, takes the prescriptions of the
// period and then those of the missed range by record date, rewrites every
// place code not beginning with "3" (stored, before the place filter),
// checks each prescription (ellen1), lists the refused ones in tbhiba and
// turns the accepted ones into lines and totals, makes the header record
// and writes the files of every run into tb_path (and C: with tbcre).
//
// A prescription that cannot be settled for a reason the checks do not
// name is listed too and the run goes on: an amount too wide for its field
// in the fund's layout ("Túl nagy: " + the field, class 3) and a stored
// number or date that cannot be read ("Olvashatatlan " + the field, class
// 1); nothing of such a prescription reaches the lines or the totals.
//
// Occasion rows without a treatment date do not exist for the run. The
// serial is never stored here: the writers that hand the files over do
// that through settlement_run_state.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "routines/message_box.h"
#include "settlement/line_builder.h"
#include "settlement/prescription_check.h"
#include "settlement/progress_sink.h"
#include "settlement/run_inputs.h"
#include "settlement/settlement_destinations.h"
#include "settlement/vat_totals.h"
#include "settlement/work_tables.h"

namespace balnex::store {
class work_areas;
}

namespace balnex::settlement {

// What the environment gives the run.
struct run_setup {
  std::filesystem::path code_folder;            // maktualis: the work tables
  std::filesystem::path tb_path;                // the run's own files
  std::optional<std::filesystem::path> c_root;  // set when tbcre is on
  bool pecset6 = false;                         // the 400-character layout
  bool csoportos = false;                       // group mode
  bool vanbno = false;                          // the diagnosis catalogue is installed
  std::string oepver = "QZ71", swver = "02.00";
};

// Opening of the window: erases and makes the work tables anew and reads
// the company record `ceg` (its first record) through `areas`, whose
// current container is the company's.
run_proposal open_settlement(store::work_areas& areas, const run_setup& setup);

// The values of the summary report.
struct run_summary {
  std::string gyfnev, tulnev, address;
  Date datum1, datum2;
  Date elszdat;  // the period end
  std::int64_t tbsorsz = 0;
  run_counters counters;  // venydb, korrdb, sumterit
  int telepsz = 0;        // dispensing places less one
  int onkorrjkv = 0, egyedidb = 0;
  vat_totals totals;
  std::size_t lines = 0;          // records of the data file
  std::size_t prescriptions = 0;  // accepted
};

struct run_outcome {
  // A wrong missed range: shown by the window, nothing else happened.
  std::optional<message> refused;
  std::vector<tbhiba_row> errors;  // the rows of tbhiba, in order
  run_summary summary;
  // The files written into tb_path; nullopt when none were (no period
  // letter, or the folder refused: then the message was shown).
  std::optional<written_files> files;
  // The period and folders for e_lemez and the save button.
  run_destinations destinations;
  bool trial = true;
};

struct run_services {
  store::work_areas& areas;
  run_questions& questions;  // row 30
  message_box& box;          // a refused write of the run's own files
  progress_sink& progress = silent_progress();
};

// "OK". `proposal` is what open_settlement() gave.
run_outcome settle(const run_proposal& proposal, const run_inputs& in, const run_setup& setup,
                   const run_services& with);

}  // namespace balnex::settlement
