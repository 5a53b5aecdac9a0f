// clock: today's date and the time of day, as the program reads them.
//
// Everything that stamps or compares with "today" (record dates, backup
// folder names, the menu's clock) asks this interface, so tests fix the
// moment with fixed_clock. local_clock reads the machine's local time;
// fixed_date_clock keeps one date while the time of day runs, for a
// whole program run on a date chosen in advance.
#pragma once

#include <string>

#include "routines/date.h"

namespace balnex::platform {

struct time_of_day {
  int hour = 0;                 // 0..23
  int minute = 0;               // 0..59
  int second = 0;               // 0..59
  std::string to_text() const;  // "hh:mm:ss"
  friend constexpr auto operator<=>(const time_of_day&, const time_of_day&) = default;
};

struct clock_reading {
  Date date;
  time_of_day time;
};

class clock {
 public:
  virtual ~clock() = default;
  // Date and time of one moment, read together so that they agree at
  // midnight.
  virtual clock_reading now() = 0;
  Date today() { return now().date; }
  time_of_day time() { return now().time; }
};

class local_clock final : public clock {
 public:
  clock_reading now() override;
};

class fixed_date_clock final : public clock {
 public:
  explicit fixed_date_clock(Date date) : date_(date) {}
  clock_reading now() override { return {date_, local_.now().time}; }

 private:
  Date date_;
  local_clock local_;
};

class fixed_clock final : public clock {
 public:
  explicit fixed_clock(Date date, time_of_day time = {}) : reading_{date, time} {}
  void set(Date date, time_of_day time = {}) { reading_ = {date, time}; }
  clock_reading now() override { return reading_; }

 private:
  clock_reading reading_;
};

}  // namespace balnex::platform
