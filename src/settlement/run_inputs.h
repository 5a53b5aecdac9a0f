// What the settlement window asks before a run, and the rules between its
// inputs that the window applies as the operator types.
//
// run_proposal is what the window shows at opening: the period proposed by
// IDOSZAK from the company record, the next serial and the company's
// settlement values. run_inputs is what the operator has chosen when "OK"
// is pressed. The checks here only answer with the message to show; the
// window decides whether the focus stays (missed boxes) or moves on (a
// period typed over the proposed one is only a warning).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "routines/date.h"
#include "routines/message_box.h"

namespace balnex::settlement {

// The company record's values the run uses, plain (tbkod and gyfnev
// unscrambled), texts trimmed.
struct company_values {
  std::string tbkod;   // six digits
  std::string tbdb;    // settlements per month: "1", "2" or "4"
  std::string afakor;  // "00" or "01"
  Date tbzar;          // end of the last closed period
  std::int64_t tbsorsz = 0;
  std::string gyfnev, tulnev;
  std::string address;  // irsz, a space, varos, a comma and a space, utca
  std::string ejelnev;  // e-report user name; e-report mode when not empty
  std::string ejelpass;  // as stored (sealed)
};

struct run_proposal {
  company_values company;
  Date datum1, datum2;       // IDOSZAK from tbzar and tbdb
  std::int64_t tbsorsz = 0;  // ceg.tbsorsz + 1
};

// The proposal for a company record.
run_proposal propose(const company_values& company);

struct run_inputs {
  Date datum1, datum2;               // as typed; the proposal unless changed
  Date missed_from, missed_to;       // "+ Elmaradás": empty when not given
  std::string forghely;              // blank: every dispensing place
  std::int64_t tbsorsz = 0;
  char output = ' ';                 // the drive letter, "X" for the e-report, blank: trial
  bool output_removable = false;     // the output drive is removable
  bool bnoellen = true;              // "BNO törzs ellenőrzés" (off when hidden)
  int onkorrjkv = 0, egyedidb = 0;   // counts for the summary
};

// A blank output or a run for one dispensing place.
bool is_trial(const run_inputs& in);

// Leaving a period box whose date differs from the proposed one:
// "Nem megfelelő elszámolási időszak!" (title "Hiba", exclamation). Only a
// warning: the typed date stands.
std::optional<message> period_warning(Date typed, Date proposed);

// Leaving a missed box: "from" must lie before datum1; "to" before datum1
// and not before "from". "Nem megfelelő időszak!" (title "Hiba",
// exclamation); the cursor stays in the box. Empty boxes pass.
std::optional<message> missed_from_refusal(Date from, Date datum1);
std::optional<message> missed_to_refusal(Date from, Date to, Date datum1);

// "OK": when either missed box holds a date, and "from" or "to" is on or
// after datum1, or "to" is before "from" (an empty date counts as earlier
// than every date): "Nem megfelelő időszak!" titled "Hiba (elmaradás)".
// The run then stops before anything changes.
std::optional<message> missed_range_refusal(const run_inputs& in);

// Whether the missed pass is made: both boxes hold a date.
bool has_missed_pass(const run_inputs& in);

}  // namespace balnex::settlement
