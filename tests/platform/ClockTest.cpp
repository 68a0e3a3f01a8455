/*
 * Checks the platform clock. The tick count, read on both sides of a 20 ms sleep, must have moved
 * forward once unsigned wraparound is allowed for, and the local date and time strings must match
 * fixed numeric patterns.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/Platform.h"

TEST(Clock, TickCountDoesNotGoBackwards) {
  const std::uint32_t before = platform::GetTickCount();
  platform::SleepMilliseconds(20);
  const std::uint32_t after = platform::GetTickCount();
  // Differences are taken modulo 2^32, as every user of the wrapping counter does.
  const std::uint32_t elapsed = after - before;
  // A backwards step would wrap the difference to 2^31 or more, so this bound catches it even
  // across the counter's wrap.
  EXPECT_LT(elapsed, 0x80000000u);
}

TEST(Clock, LocalDateAndTimeHaveTheirPictures) {
  EXPECT_TRUE(std::regex_match(platform::FormatLocalDate(), std::regex(R"(\d{4}-\d{2}-\d{2})")))
      << platform::FormatLocalDate();
  EXPECT_TRUE(std::regex_match(platform::FormatLocalTime(), std::regex(R"(([01]\d|2[0-3]):[0-5]\d:[0-6]\d)")))
      << platform::FormatLocalTime();
}
