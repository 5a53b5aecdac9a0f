/*
 * Sets out a proposed run from the company record's values and checks the dates of a run before it
 * starts. The checks hold no state: each answers with a message to show, or nullopt to let the
 * input pass. The missed dates are measured against datum1, the start of the period being settled.
 */
#include "settlement/run_inputs.h"

#include "routines/period_routines.h"
#include "routines/text_routines.h"

namespace balnex::settlement {
namespace {

message wrong_period(std::string title) {
  return {"Nem megfelelő időszak!", std::move(title), mb_icon::exclamation, mb_buttons::ok, 1};
}

}  // namespace

run_proposal propose(const company_values& company) {
  run_proposal p;
  p.company = company;
  IDOSZAK(company.tbzar, company.tbdb, p.datum1, p.datum2);
  p.tbsorsz = company.tbsorsz + 1;
  return p;
}

// A place made of spaces alone trims to empty, so it does not turn the run into a trial.
bool is_trial(const run_inputs& in) {
  return in.output == ' ' || in.output == '\0' || !trim_both(in.forghely).empty();
}

std::optional<message> period_warning(Date typed, Date proposed) {
  if (typed == proposed) return std::nullopt;
  return message{"Nem megfelelő elszámolási időszak!", "Hiba", mb_icon::exclamation,
                 mb_buttons::ok, 1};
}

std::optional<message> missed_from_refusal(Date from, Date datum1) {
  if (from.empty() || from < datum1) return std::nullopt;
  return wrong_period("Hiba");
}

std::optional<message> missed_to_refusal(Date from, Date to, Date datum1) {
  // With datum1 1 March and "from" 1 February, 31 January is refused and 28 February passes. An
  // empty "from" sorts before every date, so then only datum1 limits "to".
  if (to.empty() || (to < datum1 && !(to < from))) return std::nullopt;
  return wrong_period("Hiba");
}

std::optional<message> missed_range_refusal(const run_inputs& in) {
  if (in.missed_from.empty() && in.missed_to.empty()) return std::nullopt;
  // The empty date is the earliest of all, so an empty "to" after a given
  // "from" is before it.
  if (in.missed_from >= in.datum1 || in.missed_to >= in.datum1 || in.missed_to < in.missed_from)
    return wrong_period("Hiba (elmaradás)");
  return std::nullopt;
}

bool has_missed_pass(const run_inputs& in) {
  return !in.missed_from.empty() && !in.missed_to.empty();
}

}  // namespace balnex::settlement
