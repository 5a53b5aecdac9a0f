#include "masterdata/company/pruning_plan.h"

#include <stdexcept>

#include "store/index/key_builder.h"

namespace balnex::masterdata {

Date first_kept_day(int first_year) {
  const auto d = Date::from_ymd(first_year, 1, 1);
  if (!d) throw std::invalid_argument("no such year: " + std::to_string(first_year));
  return *d;
}

pruning_plan make_pruning_plan(store::cursor& forg, int first_year, Date tbzar) {
  pruning_plan plan;
  plan.first_year = first_year;
  plan.tbzar = tbzar;
  const Date first_kept = first_kept_day(first_year);
  const std::uint32_t visible = forg.count();

  // The empty date (and every unreadable one) sorts first, so the first
  // real date after tbzar is found by a seek from the day after it.
  const Date after_settled = tbzar.empty() ? *Date::from_ymd(1, 1, 1) : tbzar.add_days(1);
  if (forg.seek_at_or_after({store::key_value::date(after_settled)})) {
    const auto d = forg.date("datum");
    if (d && !d->empty() && *d < first_kept) plan.first_unsettled = *d;
  }
  if (forg.seek_at_or_after({store::key_value::date(first_kept)})) {
    for (; !forg.eof(); forg.skip()) {
      const auto d = forg.date("datum");
      if (d && !d->empty() && *d >= first_kept) plan.kept.push_back(forg.recno());
    }
  }
  plan.deleted = visible - static_cast<std::uint32_t>(plan.kept.size());
  return plan;
}

int highest_allowed_year(const pruning_plan& plan) {
  return plan.first_unsettled ? plan.first_unsettled->year() : plan.first_year;
}

}  // namespace balnex::masterdata
