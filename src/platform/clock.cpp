/*
 * Reads the machine's local time once and splits it into date and time of day; a moment that
 * cannot be converted, or a date that Date refuses, throws std::runtime_error.
 */
#include "platform/clock.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace balnex::platform {

std::string time_of_day::to_text() const {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  return text;
}

clock_reading local_clock::now() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr)
    throw std::runtime_error("the local time cannot be read");
  // tm counts years from 1900 and months from 0, so 125 and 0 give January 2025.
  const auto date = Date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  if (!date) throw std::runtime_error("the local date is out of range");
  // A leap second shows as :60; the program's times stop at :59.
  return {*date, {local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec}};
}

}  // namespace balnex::platform
