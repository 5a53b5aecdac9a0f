/*
 * Checks the two clocks: fixed_clock repeats the date and time it was given, and local_clock must
 * agree with the system's local time.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace balnex::platform {
namespace {

TEST(Clock, FixedClockAnswersWhatTheTestSet) {
  fixed_clock clock(*Date::from_ymd(2024, 2, 29), {23, 59, 58});
  EXPECT_EQ(clock.today(), *Date::from_ymd(2024, 2, 29));
  EXPECT_EQ(clock.time().to_text(), "23:59:58");
  clock.set(*Date::from_ymd(2025, 1, 1));
  EXPECT_EQ(clock.now().date.to_text(), "2025.01.01");
  // Setting only a date puts the time back to midnight; 23:59:58 does not stay.
  EXPECT_EQ(clock.time().to_text(), "00:00:00");
}

TEST(Clock, LocalClockReadsTheLocalDate) {
  local_clock clock;
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  // The clock is read after the system time above, so it can be a day ahead of it at midnight but
  // not behind.
  const auto reading = clock.now();
  // One second may have passed, and with it a midnight: allow the next day.
  const Date expected = *Date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  EXPECT_TRUE(reading.date == expected || reading.date == expected.add_days(1))
      << reading.date.to_text();
  EXPECT_GE(reading.time.hour, 0);
  EXPECT_LE(reading.time.hour, 23);
  EXPECT_LE(reading.time.second, 59);
}

}  // namespace
}  // namespace balnex::platform
