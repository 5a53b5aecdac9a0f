/*
 * Works out what is typed ahead in the date and ÁNTSZ boxes from remembered values; nothing is
 * stored here, and an empty answer means there is nothing to put in the box.
 */
#include "prescriptions/typing_aids.h"

#include "prescriptions/stamp.h"
#include "routines/text_routines.h"

namespace balnex::prescriptions {
namespace {

entry_aid year_and_month_or_year(Date remembered, Date box, Date record_date) {
  entry_aid aid;
  // A remembered date is used even when the box is filled; only the year fallback needs an empty
  // box. 2024.03.15 types "2024.03".
  if (!remembered.empty())
    aid.typed_ahead = remembered.to_text().substr(0, 7);  // "yyyy.mm"
  else if (box.empty() && !record_date.empty())
    aid.typed_ahead = record_date.to_text().substr(0, 4);
  return aid;
}

}  // namespace

entry_aid prescribing_date_entry(Date remembered_feldat, Date box, Date record_date) {
  return year_and_month_or_year(remembered_feldat, box, record_date);
}

entry_aid redemption_date_entry(std::optional<Date> ujbdat, Date remembered_bedat, Date box,
                                Date record_date) {
  // A proposed date takes precedence over the remembered one and over whatever is in the box.
  if (ujbdat) return {.set_to = *ujbdat, .typed_ahead = {}};
  return year_and_month_or_year(remembered_bedat, box, record_date);
}

std::optional<std::string> antsz_entry(std::string_view box, std::string_view eorvos,
                                       std::string_view identifier,
                                       std::string_view remembered_antsz) {
  if (!trim_both(box).empty() || trim_both(remembered_antsz).empty()) return std::nullopt;
  const std::optional<derived_stamp> now = derive_stamp(identifier);
  // derive_stamp answers nothing for an empty identifier, so no ÁNTSZ value is offered then.
  if (!now || now->eorvos != eorvos) return std::nullopt;
  return std::string(trim_right(remembered_antsz));
}

}  // namespace balnex::prescriptions
