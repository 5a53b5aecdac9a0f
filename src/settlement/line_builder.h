// The settlement lines of one accepted prescription.
//
// One line for every dated occasion of every item with a non-zero
// quantity, items in stored order; a withdrawal (correction type "44")
// gives a single line with zero quantity and amounts and ends there. The
// builder also keeps the run's counters and VAT totals, so the settlement
// run only stores the lines it returns (store_line) and moves on.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "routines/date.h"
#include "routines/decimal.h"
#include "settlement/prescription_data.h"
#include "settlement/settlement_line.h"
#include "settlement/vat_totals.h"

namespace balnex::settlement {

// What the run knows that the prescription does not.
struct line_context {
  std::string tbkod;     // the plain six-digit settlement code
  Date datum1;           // period start: chooses the VAT routine
  Date datum2;           // period end: every line's settlement date
  bool pecset6 = false;  // the 400-character layout
  std::string afakor;    // the company's VAT status, "00" or "01"
};

// The run counters for the summary report.
struct run_counters {
  int venydb = 0;    // normal prescriptions whose first item has a positive quantity
  int korrdb = 0;    // lines that carry a correction type
  Decimal sumterit;  // the patient shares of all lines
};

// A quantity or amount too wide for its field in the fund's layout: it
// would come out as asterisks, which the fund cannot read.
class amount_does_not_fit : public std::runtime_error {
 public:
  amount_does_not_fit(const std::string& what, line_field field)
      : std::runtime_error(what), field_(field) {}
  line_field field() const { return field_; }

 private:
  line_field field_;
};

// Builds the prescription's lines, adds them to `counters` and `totals`.
// Throws amount_does_not_fit when an amount does not fit its field; the
// counters and totals may then hold part of the prescription, so a run
// that goes on passes copies and keeps them only on success.
std::vector<settlement_line> build_lines(const prescription& rx, const line_context& context,
                                         run_counters& counters, vat_totals& totals);

}  // namespace balnex::settlement
