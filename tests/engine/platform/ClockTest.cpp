/*
 * Checks the two modes of Clock, a fixed start moved by Advance and the system time, and how
 * LocalDateTime parses, prints and converts to milliseconds.
 */
#include <gtest/gtest.h>

#include "engine/platform/Clock.h"

using engine::Clock;
using engine::LocalDateTime;

TEST(Clock, FixedStartAdvancesOnlyWithGameTime) {
  Clock::SetFixed({2026, 12, 31, 23, 59, 59, 500});
  EXPECT_EQ(Clock::Now(), (LocalDateTime{2026, 12, 31, 23, 59, 59, 500}));
  // A frame is about 16.67 ms, so the fraction must carry over: cut to 16 ms each, sixty frames
  // would add only 960 ms.
  for (int i = 0; i < 60; ++i) Clock::Advance(1.0f / 60.0f);  // one second of frames
  EXPECT_EQ(Clock::Now(), (LocalDateTime{2027, 1, 1, 0, 0, 0, 500}));
  Clock::Advance(-5);  // time never runs backwards
  EXPECT_EQ(Clock::Now().year, 2027);
  Clock::SetFixed({2024, 2, 28, 12, 0, 0, 0});
  Clock::Advance(86400.0);
  EXPECT_EQ(Clock::Now(), (LocalDateTime{2024, 2, 29, 12, 0, 0, 0}));
  Clock::UseSystem();
  EXPECT_FALSE(Clock::isFixed());
  Clock::Advance(1e9);  // ignored by the system clock
  EXPECT_GE(Clock::Now().year, 2024);
  EXPECT_LT(Clock::Now().year, 2200);
}

TEST(Clock, ParsesOnlyRealDates) {
  struct Case {
    const char* text;
    bool ok;
  };
  // February 29 passes for 2024, a leap year, and fails for 2027; a space in place of the T or
  // missing seconds are refused too.
  const Case cases[] = {{"2026-12-23T10:41:18", true},     {"2024-02-29T00:00:00", true},
                        {"2026-12-23T10:41:18.250", true}, {"2027-02-29T00:00:00", false},
                        {"2026-04-31T00:00:00", false},    {"2026-13-01T00:00:00", false},
                        {"2026-12-23T24:00:00", false},    {"2026-12-23 10:41:18", false},
                        {"2026-12-23T10:41", false},       {"", false}};
  for (const Case& c : cases) EXPECT_EQ(LocalDateTime::Parse(c.text).has_value(), c.ok) << c.text;
  EXPECT_EQ(LocalDateTime::Parse("2026-12-23T10:41:18.250")->millisecond, 250);
  // Printing writes three millisecond digits even when the parsed text had no fraction.
  EXPECT_EQ(LocalDateTime::Parse("2026-12-23T10:41:18")->ToString(), "2026-12-23T10:41:18.000");
  // Round trip through milliseconds across eras and leap days.
  for (const LocalDateTime& t :
       {LocalDateTime{1969, 12, 31, 23, 59, 59, 999}, LocalDateTime{2000, 2, 29, 1, 2, 3, 4},
        LocalDateTime{2100, 3, 1, 0, 0, 0, 0}})
    EXPECT_EQ(LocalDateTime::FromMillis(t.ToMillis()), t) << t.ToString();
}
