/*
 * Runs the marking and removal of treatment dates on one line around a shared state, values_. The
 * recount in activate fills it, recording and removal are handed it, and the label, the calendar
 * request and the check for free rows read it. So activate has to run before days are marked.
 * View-only mode takes a separate count that does not write, and the editing calls throw.
 */
#include "prescriptions/occasions/occasion_session.h"

#include <algorithm>
#include <stdexcept>

#include "prescriptions/occasions/rogzit.h"
#include "prescriptions/occasions/summaz.h"
#include "prescriptions/rx_rows.h"
#include "routines/text_routines.h"

namespace balnex::prescriptions {

occasion_session::occasion_session(const rx_tables& t, std::uint32_t forg_recno,
                                   std::uint32_t line, bool view_only)
    : t_(t), forg_(forg_recno), line_(occasion_line_of(t, line)), view_only_(view_only) {}

std::string occasion_session::caption() const {
  return std::string(trim_both(text_of(t_.forgtet, line_.line, "cikknev"))) + " kezelési dátumok";
}

std::string occasion_session::identifier() const { return text_of(t_.forg, forg_, "orvos"); }
std::string occasion_session::taj() const { return text_of(t_.forg, forg_, "taj"); }
Date occasion_session::redeemed() const {
  return t_.forg.record(forg_).date("bdat").value_or(Date{});
}

void occasion_session::activate() {
  if (belepett_) return;
  belepett_ = true;
  count_label_.clear();
  recount();
  // Needs the recount above, which sets uressor. The mode is tested too, because a view-only count
  // can also find undated rows.
  calendar_button_ = !view_only_ && values_.uressor > 0;
}

int occasion_session::recount() {
  if (view_only_) {
    // Nothing is written; the sums are only read for the totals shown.
    values_ = count_without_writing(t_, line_);
    return 0;
  }
  summaz(t_, line_, values_);
  show_count();
  return values_.uressor;
}

// To be called after each change of values_, since the label is a stored text and does not follow
// the count by itself.
void occasion_session::show_count() {
  count_label_ =
      values_.uressor > 0 ? std::to_string(values_.uressor) + std::string(unfilled_suffix) : "";
}

std::vector<std::uint32_t> occasion_session::rows() const {
  return rows_of(t_.forgdat, line_.sorszam, line_.cikk);
}

occasion_totals occasion_session::totals() const {
  // tbertek is as recent as the last count, while the other three are read from the line record on
  // each call.
  return {stored_number(t_.forgtet, line_.line, "ertek"), values_.tbertek,
          stored_number(t_.forgtet, line_.line, "tbtam"),
          stored_number(t_.forgtet, line_.line, "terit")};
}

calendar_ask occasion_session::calendar_request() const {
  calendar_ask ask;
  ask.redeemed = redeemed();
  ask.start = values_.forgdati.empty() ? ask.redeemed : values_.utsodat;
  // One day per undated row: 3 free rows open the picker for several days, 1 for a single day.
  ask.maxnapdb = values_.uressor;
  return ask;
}

marking occasion_session::mark_days(const std::function<std::string(const calendar_ask&)>& pick,
                                    message_box& mb) {
  if (view_only_) throw std::logic_error("forgdat: days marked in a view-only window");
  // A line whose rows are all dated has no room for a day either, even
  // when fewer treatments are settled than were prescribed: the calendar
  // would offer a day that no row could take.
  const int fmenny = stored_count(t_.forgtet, line_.line, "fmenny");
  // With 10 treatments prescribed but 8 rows, all dated, 8 >= 10 is false and uressor 0 closes the
  // window.
  if (int(values_.forgdati.size()) >= fmenny || values_.uressor <= 0) {
    mb.show({std::string(reached_text), "", mb_icon::stop, mb_buttons::ok, 1});
    return marking::closes;
  }
  // Kept before it is parsed, so the raw answer can be seen even when it holds no day.
  answer_ = pick(calendar_request());
  const std::vector<Date> days = picked_days(answer_);
  if (days.empty()) return marking::nothing_picked;
  const int jog = stored_count(t_.forg, forg_, "jog");
  // The message reports the count that rogzit returns, not the number of days picked.
  const int recorded = rogzit(t_, line_, days, jog, redeemed(), values_);
  show_count();
  mb.show({std::to_string(recorded) + std::string(recorded_suffix), "", mb_icon::information,
           mb_buttons::ok, 1});
  return marking::recorded;
}

void occasion_session::remove_date(std::uint32_t recno) {
  if (view_only_) throw std::logic_error("forgdat: a date removed in a view-only window");
  const std::vector<std::uint32_t> mine = rows();
  // A record that is not one of this line's rows is ignored without a message.
  if (std::find(mine.begin(), mine.end(), recno) == mine.end()) return;
  // Qualified because the member function of the same name would otherwise hide the free one.
  prescriptions::remove_date(t_, line_, recno, values_);
  show_count();
}

}  // namespace balnex::prescriptions
