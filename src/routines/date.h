// balnex::Date: a calendar date with an empty state.
//
// The empty date is earlier than every real date, so sorting and "earlier
// than" tests treat a missing date as the earliest. Shown and parsed as
// "yyyy.mm.dd" (empty: "    .  .  "); stored in tables as yyyymmdd (empty:
// eight blanks). Valid years are 1 to 9999.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace balnex {

class Date {
 public:
  constexpr Date() = default;  // the empty date

  // nullopt when the day does not exist (2023.02.29, month 13, year 0).
  static std::optional<Date> from_ymd(int year, int month, int day);
  static Date from_sys_days(std::chrono::sys_days days);
  // Parses "yyyy.mm.dd". A text of blanks only, or the empty mask
  // "    .  .  ", gives the empty date; anything else that is not a real
  // date gives nullopt.
  static std::optional<Date> parse_text(std::string_view text);
  // Parses eight digits yyyymmdd. Eight blanks (or eight zeros) give the
  // empty date; anything else that is not a real date gives nullopt.
  static std::optional<Date> parse_yyyymmdd(std::string_view text);

  bool empty() const { return days_ == empty_days; }
  int year() const;
  int month() const;
  int day() const;
  int weekday() const;  // 1 Monday ... 7 Sunday; 0 for the empty date
  std::chrono::sys_days sys_days() const;  // REQUIRES: !empty()

  std::string to_text() const;      // "2024.10.25" or "    .  .  "
  std::string to_yyyymmdd() const;  // "20241025" or eight blanks

  Date add_days(int days) const;  // the empty date stays empty
  // Days from other to this; REQUIRES: neither is empty.
  int days_since(Date other) const;

  friend constexpr auto operator<=>(Date, Date) = default;

 private:
  static constexpr std::int32_t empty_days = INT32_MIN;
  explicit constexpr Date(std::int32_t days) : days_(days) {}
  std::int32_t days_ = empty_days;  // days since 1970-01-01
};

// Writes to_text(); lets test frameworks print dates.
std::ostream& operator<<(std::ostream& out, Date d);

}  // namespace balnex
