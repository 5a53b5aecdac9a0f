/*
 * Implements the date as a count of days from 1970.01.01, with std::chrono doing the calendar
 * work. Dates enter through from_ymd() or from_sys_days(), which hold them to the years 1 to 9999;
 * the two parsers cut their text into numbers and go through from_ymd(). Parsing gives nullopt for
 * bad text but the empty date for blank text, so callers can tell the two apart. The empty date
 * has its own answer in every routine that reads a date, either a neutral value or an exception.
 */
#include "routines/date.h"

#include <ostream>
#include <stdexcept>

namespace balnex {
namespace {

namespace chr = std::chrono;

chr::year_month_day ymd_of(std::int32_t days) {
  return chr::year_month_day{chr::sys_days{chr::days{days}}};
}

// Digits only; -1 when any character is not a digit.
int digits_value(std::string_view text) {
  // An empty text gives 0, not -1. There is no overflow test, as the callers pass at most four
  // digits.
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "yyyy", "mm", "dd" with `separator` between them (none when it is NUL):
// one calendar conversion and no printf, as a statement writes a date on
// every row.
std::string digits_of(std::int32_t days, char separator) {
  const chr::year_month_day ymd = ymd_of(days);
  const int parts[3] = {static_cast<int>(ymd.year()),
                        static_cast<int>(static_cast<unsigned>(ymd.month())),
                        static_cast<int>(static_cast<unsigned>(ymd.day()))};
  std::string out;
  out.reserve(10);
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && separator != '\0') out.push_back(separator);
    // Takes the digits from the left: for 2024 the units 1000, 100, 10 and 1 give 2, 0, 2 and 4.
    // Small values keep their zeros, so month 7 becomes 07 and the year 5 becomes 0005.
    for (int unit = i == 0 ? 1000 : 10; unit > 0; unit /= 10)
      out.push_back(static_cast<char>('0' + parts[i] / unit % 10));
  }
  return out;
}

bool all_blanks(std::string_view text) { return text.find_first_not_of(' ') == text.npos; }

std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<Date> Date::from_ymd(int year, int month, int day) {
  // The ranges are tested before the chrono types are built, as those hold month and day in a
  // small unsigned type that cannot represent every int.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
    return std::nullopt;
  const chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                chr::day{static_cast<unsigned>(day)}};
  // Day 31 passes the test above in any month; ok() is what refuses 31 April or 29 February 2023.
  if (!ymd.ok()) return std::nullopt;
  return Date(static_cast<std::int32_t>(chr::sys_days{ymd}.time_since_epoch().count()));
}

Date Date::from_sys_days(chr::sys_days days) {
  constexpr chr::sys_days first{chr::year{1} / 1 / 1};
  constexpr chr::sys_days last{chr::year{9999} / 12 / 31};
  // Throws where from_ymd() returns nullopt: days come here from arithmetic, not from typed text,
  // and a result off the calendar must not pass unnoticed.
  if (days < first || days > last)
    throw std::out_of_range("date outside the years 1 to 9999 (day " +
                            std::to_string(days.time_since_epoch().count()) + " from 1970)");
  return Date(static_cast<std::int32_t>(days.time_since_epoch().count()));
}

std::optional<Date> Date::parse_text(std::string_view text) {
  if (all_blanks(text)) return Date{};
  const std::string_view t = trim_blanks(text);
  if (t == ".  .") return Date{};  // the empty mask, blanks around trimmed
  // Exactly ten characters with dots at places 4 and 7, so 2024.03.05 is read and 2024.3.5 is
  // refused. The fixed length is also what makes the indexing and the cuts below valid.
  if (t.size() != 10 || t[4] != '.' || t[7] != '.') return std::nullopt;
  const int y = digits_value(t.substr(0, 4));
  const int m = digits_value(t.substr(5, 2));
  const int d = digits_value(t.substr(8, 2));
  if (y < 0 || m < 0 || d < 0) return std::nullopt;
  return from_ymd(y, m, d);
}

std::optional<Date> Date::parse_yyyymmdd(std::string_view text) {
  // Eight zeros count as no date, like blanks. Unlike parse_text(), nothing is trimmed: a date
  // with a blank beside it has the wrong length and is refused.
  if (all_blanks(text) || text == "00000000") return Date{};
  if (text.size() != 8) return std::nullopt;
  const int y = digits_value(text.substr(0, 4));
  const int m = digits_value(text.substr(4, 2));
  const int d = digits_value(text.substr(6, 2));
  if (y < 0 || m < 0 || d < 0) return std::nullopt;
  return from_ymd(y, m, d);
}

// Year, month, day and weekday are 0 for the empty date, a value no real date has.
int Date::year() const { return empty() ? 0 : static_cast<int>(ymd_of(days_).year()); }

int Date::month() const {
  return empty() ? 0 : static_cast<int>(static_cast<unsigned>(ymd_of(days_).month()));
}

int Date::day() const {
  return empty() ? 0 : static_cast<int>(static_cast<unsigned>(ymd_of(days_).day()));
}

int Date::weekday() const {
  if (empty()) return 0;
  // The ISO numbering gives 1 for Monday to 7 for Sunday, on which the names and week boundaries
  // in calendar_routines rely.
  return static_cast<int>(chr::weekday{chr::sys_days{chr::days{days_}}}.iso_encoding());
}

chr::sys_days Date::sys_days() const {
  if (empty()) throw std::logic_error("Date::sys_days of the empty date");
  return chr::sys_days{chr::days{days_}};
}

std::string Date::to_text() const {
  // The blank mask has the same ten characters as a real date, so columns keep their width, and
  // parse_text() reads it back as the empty date.
  if (empty()) return "    .  .  ";
  return digits_of(days_, '.');
}

std::string Date::to_yyyymmdd() const {
  if (empty()) return std::string(8, ' ');
  return digits_of(days_, '\0');
}

Date Date::add_days(int days) const {
  // The empty date stays empty however many days are added. Otherwise the sum is formed in 64
  // bits, and from_sys_days() throws when it falls outside the years 1 to 9999.
  if (empty()) return *this;
  return from_sys_days(chr::sys_days{chr::days{std::int64_t{days_} + days}});
}

int Date::days_since(Date other) const {
  // No number could stand for a missing date, so this throws instead. With two dates the result is
  // signed: 2024.03.01 since 2024.02.28 is 2, the other way round -2.
  if (empty() || other.empty()) throw std::logic_error("Date::days_since with an empty date");
  return days_ - other.days_;
}

std::ostream& operator<<(std::ostream& out, Date d) { return out << d.to_text(); }

}  // namespace balnex
