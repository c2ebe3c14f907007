#include <gtest/gtest.h>

#include "engine/platform/Clock.h"
#include "game/state/DateTimeManager.h"

namespace jewelkin {
namespace {

TEST(DateTimeManager, DayAndHourNumbersOfTheLocalClock) {
  struct Case {
    engine::LocalDateTime at;
    int32_t day, hour;
  };
  const Case cases[] = {
      {{2018, 1, 1, 0, 0, 0, 0}, 1, 24},   // the first day; its midnight is hour 24
      {{2018, 1, 2, 13, 0, 0, 0}, 2, 61},  // 2 x 24 + 13
      {{2018, 12, 31, 23, 59, 59, 999}, 365, 365 * 24 + 23},
      {{2019, 1, 1, 0, 0, 0, 0}, 367, 8784 + 24},  // a 365-day year leaves a gap of one
      {{2020, 3, 1, 5, 0, 0, 0}, 2 * 366 + 61, 2 * 8784 + 61 * 24 + 5},  // after 29 February
      {{2026, 12, 23, 14, 20, 0, 0}, 8 * 366 + 357, 8 * 8784 + 357 * 24 + 14},
  };
  for (const Case& c : cases) {
    engine::Clock::SetFixed(c.at);
    EXPECT_EQ(DateTimeManager::TodayToInt(), c.day) << c.at.ToString();
    EXPECT_EQ(DateTimeManager::NowHourToInt(), c.hour) << c.at.ToString();
  }
  // Each call reads the clock afresh.
  engine::Clock::SetFixed({2018, 1, 1, 23, 59, 59, 500});
  EXPECT_EQ(DateTimeManager::NowHourToInt(), 47);
  engine::Clock::Advance(0.5);
  EXPECT_EQ(DateTimeManager::NowHourToInt(), 48);
  EXPECT_EQ(DateTimeManager::TodayToInt(), 2);
  engine::Clock::UseSystem();
}

}  // namespace
}  // namespace jewelkin
