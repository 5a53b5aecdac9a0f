/*
 * Holds the calendar picker's state apart from its window: the shown month, the grid of days, the
 * cursor and the marked days. Every change of month ends in redraw(), which recomputes cells,
 * counters and cursor from curdate_. Marks live in napstring_ as one run of fixed-width dates, and
 * the counters are recounted from it after each change. A single-day click(), escape() or done()
 * sets closed_, after which the owner reads result().
 */
#include "shell/calendar_model.h"

#include <algorithm>

#include "routines/calendar_routines.h"

namespace balnex::shell {
namespace {

// Every walk over napstring_ steps by this width, so to_text() has to give ten characters for each
// marked date.
constexpr std::size_t day_text_size = 11;  // "yyyy.mm.dd,"

Date first_of(int year, int month) { return *Date::from_ymd(year, month, 1); }

}  // namespace

calendar_model::calendar_model(calendar_request request, Date today, message_box& mb)
    : mb_(mb), today_(today), jo_datum_(std::move(request.jo_datum)) {
  startdate_ = request.startdate.empty() ? today : request.startdate;
  // The grid reaches a few days into the neighbouring years, so the first
  // and the last year a date can have are kept out of the list.
  minyear_ = std::clamp(request.minyear.value_or(startdate_.year() - 100), 2, 9998);
  maxyear_ = std::clamp(request.maxyear.value_or(startdate_.year() + 100), 2, 9998);
  if (maxyear_ < minyear_) maxyear_ = minyear_;
  // Whether a limit was given decides this, not its size: a request with maxnapdb 1 sets it too.
  done_button_ = request.maxnapdb.has_value();
  maxnapdb_ = request.maxnapdb.value_or(1);

  // A start date outside the years offered opens on the nearest month
  // that the year list can show.
  int year = startdate_.year(), month = startdate_.month();
  // With minyear_ 2000, a start in May 1998 opens on January 2000.
  if (year < minyear_) year = minyear_, month = 1;
  if (year > maxyear_) year = maxyear_, month = 12;
  show_month(year, month);
}

int calendar_model::index_of(Date d) const {
  if (d.empty() || d < firstday_) return -1;
  const int i = d.days_since(firstday_);
  return i < cell_count ? i : -1;
}

int calendar_model::marked_count() const {
  return static_cast<int>(napstring_.size() / day_text_size);
}

void calendar_model::show_month(int year, int month) {
  curdate_ = first_of(year, month);
  redraw();
}

void calendar_model::redraw() {
  // Steps back to the nearest weekday 1: if the 1st has weekday 4, the grid starts three days
  // earlier and the 1st stands in cell 3.
  firstday_ = curdate_;
  while (firstday_.weekday() != 1) firstday_ = firstday_.add_days(-1);
  nfocus_ = -1;
  const bool todays_month = today_.year() == curdate_.year() && today_.month() == curdate_.month();
  for (int i = 0; i < cell_count; ++i) {
    calendar_cell& c = cells_[i];
    c.date = firstday_.add_days(i);
    c.in_month = c.date.month() == curdate_.month();
    c.today = todays_month && c.date == today_;
    c.holiday = holi(c.date);
    if (c.date == startdate_) nfocus_ = i;
  }
  refresh_counters();
  // Without the start date on the grid the cursor goes to cell 0, so it is a valid index after
  // every redraw.
  ncursor_ = nfocus_ >= 0 ? nfocus_ : 0;
}

void calendar_model::refresh_counters() {
  for (calendar_cell& c : cells_) {
    const std::string text = c.date.to_text() + ",";
    int n = 0;
    for (std::size_t pos = 0; pos + day_text_size <= napstring_.size(); pos += day_text_size)
      if (napstring_.compare(pos, day_text_size, text) == 0) ++n;
    c.counter = n;
  }
}

bool calendar_model::move_month(int delta) {
  if (month_locked()) return false;
  // The carry fits steps of one month: December + 1 gives 13, which becomes January of the next
  // year. The year limits are tested after it.
  int year = curdate_.year(), month = curdate_.month() + delta;
  if (month < 1) month = 12, --year;
  if (month > 12) month = 1, ++year;
  if (year < minyear_ || year > maxyear_) return false;
  show_month(year, month);
  return true;
}

bool calendar_model::previous_month() { return move_month(-1); }
bool calendar_model::next_month() { return move_month(+1); }

bool calendar_model::choose_month(int month) {
  if (month_locked() || month < 1 || month > 12) return false;
  show_month(curdate_.year(), month);
  return true;
}

bool calendar_model::choose_year(int year) {
  if (month_locked() || year < minyear_ || year > maxyear_) return false;
  show_month(year, curdate_.month());
  return true;
}

bool calendar_model::go_today() {
  if (month_locked() || today_.year() < minyear_ || today_.year() > maxyear_) return false;
  show_month(today_.year(), today_.month());
  // Comes after show_month(), because redraw() has put the cursor on the start date or on cell 0.
  ncursor_ = index_of(today_);
  return true;
}

calendar_click calendar_model::press(calendar_key k) {
  switch (k) {
    case calendar_key::left:
      if (ncursor_ > 0) --ncursor_;
      break;
    case calendar_key::right:
      if (ncursor_ < cell_count - 1) ++ncursor_;
      break;
    case calendar_key::up:
      if (ncursor_ - 7 >= 0) {
        ncursor_ -= 7;
      } else {
        // Taken before the month changes, since redraw() overwrites cells_. From cell 3 the target
        // lies a week back, and the cursor lands on it in the new grid; if the month cannot
        // change, the cursor stays put.
        const Date target = cells_[ncursor_].date.add_days(-7);
        if (previous_month()) ncursor_ = std::max(0, index_of(target));
      }
      break;
    case calendar_key::down:
      if (ncursor_ + 7 < cell_count) {
        ncursor_ += 7;
      } else {
        const Date target = cells_[ncursor_].date.add_days(7);
        if (next_month()) ncursor_ = std::max(0, index_of(target));
      }
      break;
    case calendar_key::enter:
      return click(ncursor_);
    case calendar_key::page_up:
      previous_month();
      break;
    case calendar_key::page_down:
      next_month();
      break;
    case calendar_key::home:
      go_today();
      break;
    case calendar_key::escape:
      escape();
      return calendar_click::closed;
  }
  return calendar_click::ignored;
}

calendar_click calendar_model::click(int i) {
  if (closed_ || i < 0 || i >= cell_count) return calendar_click::ignored;
  const Date d = cells_[i].date;
  nfocus_ = i;
  ncursor_ = i;
  dchoice_ = d;
  if (!multi_day()) {
    closed_ = true;
    return calendar_click::closed;
  }
  // Repeated marks of one day use up the limit as well: with maxnapdb_ 3, three entries make 33
  // characters, 33 / 11 = 3, and the next click is refused.
  if (marked_count() >= maxnapdb_) {
    mb_.show({"Max. " + std::to_string(maxnapdb_) + " nap jelölhető!", "", mb_icon::exclamation,
              mb_buttons::ok, 1});
    return calendar_click::refused;
  }
  if (jo_datum_ && !jo_datum_(d)) return calendar_click::refused;
  napstring_ += d.to_text() + ",";
  refresh_counters();
  return calendar_click::marked;
}

void calendar_model::right_click(int i) {
  if (closed_ || !multi_day() || i < 0 || i >= cell_count) return;
  const std::string text = cells_[i].date.to_text() + ",";
  std::string kept;
  // Copies every entry but this day's, so its repeated marks all go at once.
  for (std::size_t pos = 0; pos + day_text_size <= napstring_.size(); pos += day_text_size)
    if (napstring_.compare(pos, day_text_size, text) != 0)
      kept += napstring_.substr(pos, day_text_size);
  napstring_ = kept;
  if (nfocus_ == i) nfocus_ = -1;
  refresh_counters();
}

void calendar_model::escape() {
  // Dropping the marks sets this apart from done(), which closes with them kept.
  napstring_.clear();
  refresh_counters();
  closed_ = true;
}

void calendar_model::done() { closed_ = true; }

std::string calendar_model::result() const {
  if (multi_day()) return napstring_;
  return dchoice_.to_text();
}

}  // namespace balnex::shell
