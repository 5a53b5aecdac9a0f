// calendar_model: the rules of the calendar picker `myform`, without a
// window: the month grid, the cursor, the focus cell, the marked days
// (`napstring`), the month lock and the result for `coutdate`.
//
// The grid holds 42 day cells, six rows of seven from Monday; cell i is
// firstday() + i. The cursor, the holiday names and the counters cover all
// 42 cells. In single-day mode (maximum 1 or less) a click chooses the day
// and closes. In multi-day mode every click marks the day once more (the
// caller's date rule may refuse it), a right-click removes all its marks,
// and while anything is marked the month cannot change. Messages go
// through the message box given at creation. Qt-free; the calendar window
// draws what this says and forwards keys and clicks.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "routines/date.h"
#include "routines/message_box.h"

namespace balnex::shell {

struct calendar_request {
  Date startdate;                      // empty: today
  std::optional<int> minyear;          // empty: the start date's year - 100
  std::optional<int> maxyear;          // empty: the start date's year + 100
  std::optional<int> maxnapdb;         // empty: one day, and no done button
  std::function<bool(Date)> jo_datum;  // multi-day marking rule; empty allows every day
};

struct calendar_cell {
  Date date;
  bool in_month = false;  // black day number; grey when false
  bool today = false;     // today's cell while today's month is shown
  std::string holiday;    // holi() of the date; the day number is red when set
  int counter = 0;        // how many times the day is marked
};

enum class calendar_key { left, right, up, down, enter, page_up, page_down, home, escape };
enum class calendar_click { ignored, closed, marked, refused };

class calendar_model {
 public:
  static constexpr int cell_count = 42;

  calendar_model(calendar_request request, Date today, message_box& mb);

  bool multi_day() const { return maxnapdb_ > 1; }
  bool has_done_button() const { return done_button_; }
  int minyear() const { return minyear_; }
  int maxyear() const { return maxyear_; }
  int maxnapdb() const { return maxnapdb_; }
  Date startdate() const { return startdate_; }

  int shown_month() const { return curdate_.month(); }
  int shown_year() const { return curdate_.year(); }
  Date firstday() const { return firstday_; }
  const calendar_cell& cell(int i) const { return cells_.at(i); }
  int index_of(Date d) const;  // -1 when the date is not in the grid
  int nfocus() const { return nfocus_; }
  int ncursor() const { return ncursor_; }

  const std::string& napstring() const { return napstring_; }
  int marked_count() const;
  bool month_locked() const { return !napstring_.empty(); }

  // Month changes; each does nothing (and returns false) while the month
  // is locked or when it would leave the years offered.
  bool previous_month();
  bool next_month();
  bool choose_month(int month);
  bool choose_year(int year);
  bool go_today();

  // A key of the window; returns what a click by Enter did.
  calendar_click press(calendar_key k);
  calendar_click click(int cell);
  void right_click(int cell);
  void escape();  // clears the marked days and closes
  void done();    // closes, keeping the marked days (done button, close box)

  bool closed() const { return closed_; }
  Date dchoice() const { return dchoice_; }
  // What the window leaves in coutdate: the marked days in multi-day mode,
  // the chosen date's text (or the empty date's text) in single-day mode.
  std::string result() const;

 private:
  void show_month(int year, int month);
  void redraw();
  void refresh_counters();
  bool move_month(int delta);

  message_box& mb_;
  Date today_;
  Date startdate_;
  int minyear_ = 1, maxyear_ = 9999;
  int maxnapdb_ = 1;
  bool done_button_ = false;
  std::function<bool(Date)> jo_datum_;

  Date curdate_;
  Date firstday_;
  std::array<calendar_cell, cell_count> cells_{};
  int nfocus_ = -1;
  int ncursor_ = 0;
  std::string napstring_;
  Date dchoice_;
  bool closed_ = false;
};

}  // namespace balnex::shell
