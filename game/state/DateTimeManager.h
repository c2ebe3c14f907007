#pragma once

#include <cstdint>

#include "engine/platform/Clock.h"

namespace jewelkin {

// Day and hour numbers of the device's local clock, as stored in the save record. Every year takes
// 366 day numbers (8784 hour numbers), so the numbers only grow and jump after a 365-day year.
class DateTimeManager {
 public:
  // year * 366 + day of the year (1 on 1 January) - 2018 * 366: 1 January 2018 is day 1.
  static int32_t TodayToInt();
  // year * 8784 + day of the year * 24 + hour - 2018 * 8784: midnight of 1 January 2018 is hour 24.
  static int32_t NowHourToInt();

  static int32_t DayOfYear(const engine::LocalDateTime& t);
  static int32_t DayNumber(const engine::LocalDateTime& t);
  static int32_t HourNumber(const engine::LocalDateTime& t);
};

}  // namespace jewelkin
