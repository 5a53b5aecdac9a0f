// occasion_session: what the occasions window `forgdat` does, without the
// window: the header values it shows, the line's rows and totals, the
// count label, when the calendar button shows, and the marking of days
// with the calendar's request and answer, the recording and the removal
// of a date.
//
// The window is opened for one service line of the prescription shown in
// the prescription form, for editing or only for viewing; the mode is
// fixed at opening. In view-only mode nothing is ever written. In edit
// mode every write goes through the form's open tables and so belongs to
// the transaction the form holds (New or Modify until Save or Undo); the
// session never begins, commits or rolls back one. The form recomputes
// the prescription's totals (summaft) when the window closes. Qt-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "prescriptions/occasions/occasion_values.h"
#include "routines/message_box.h"

namespace balnex::prescriptions {

inline constexpr std::string_view reached_text = "Elértük a tervezett kezelésszámot!";
inline constexpr std::string_view recorded_suffix = " kezelés rögzítve.";
inline constexpr std::string_view unfilled_suffix = " kitöltetlen kezelés";

// How the window opens the calendar picker. With maxnapdb above 1 it marks
// several days and refuses days before `redeemed`; with 1 it picks one day
// and the redemption date does not count.
struct calendar_ask {
  Date start;
  int minyear = 2010;
  int maxyear = 2050;
  int maxnapdb = 1;
  Date redeemed;
  bool multi_day() const { return maxnapdb > 1; }
};

enum class marking {
  closes,          // "Elértük a tervezett kezelésszámot!": the window closes, nothing changed
  nothing_picked,  // the calendar was left without a day: nothing changed, no message
  recorded,        // the days are recorded; " kezelés rögzítve." was shown
};

struct occasion_totals {
  Decimal ertek, tbertek, tbtam, terit;
};

class occasion_session {
 public:
  // Line record `line` of forgtet, of prescription record `forg_recno`.
  occasion_session(const rx_tables& t, std::uint32_t forg_recno, std::uint32_t line,
                   bool view_only);

  bool view_only() const { return view_only_; }
  const occasion_line& line() const { return line_; }
  const occasion_values& values() const { return values_; }

  // The caption: the trimmed service name and " kezelési dátumok".
  std::string caption() const;
  std::string identifier() const;  // forg.orvos
  std::string taj() const;
  Date redeemed() const;  // forg.bdat

  // First activation (later calls do nothing): the recount, and in edit
  // mode the calendar button when rows without a date were found.
  void activate();
  bool calendar_button_shown() const { return calendar_button_; }
  bool delete_button_shown() const { return !view_only_; }
  // The number of rows without a date and " kitöltetlen kezelés", while
  // there are any; empty otherwise (and always in view-only mode, where no
  // recount runs).
  const std::string& count_label() const { return count_label_; }

  // The line's rows, in their order.
  std::vector<std::uint32_t> rows() const;
  occasion_totals totals() const;

  // Marking days: the calendar is asked through `pick` (which opens the
  // picker as asked and returns its answer) unless the prescribed count is
  // already dated. Messages go through `mb`. The answer is kept for the
  // developer's box.
  marking mark_days(const std::function<std::string(const calendar_ask&)>& pick,
                    message_box& mb);
  calendar_ask calendar_request() const;
  const std::string& last_answer() const { return answer_; }

  // "Dátumot töröl" on occasion `recno` of the line. Edit mode only.
  void remove_date(std::uint32_t recno);

 private:
  int recount();
  void show_count();

  rx_tables t_;
  std::uint32_t forg_;
  occasion_line line_;
  bool view_only_;
  bool belepett_ = false;
  bool calendar_button_ = false;
  occasion_values values_;
  std::string count_label_;
  std::string answer_;
};

}  // namespace balnex::prescriptions
