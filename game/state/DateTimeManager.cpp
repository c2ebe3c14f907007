/*
 * Turns a local date and time into the single day and hour numbers that quests and the save record
 * use, by way of the day of the year.
 */
#include "game/state/DateTimeManager.h"

namespace jewelkin {
namespace {

bool IsLeapYear(int32_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

int32_t DateTimeManager::DayOfYear(const engine::LocalDateTime& t) {
  static constexpr int32_t kDaysBefore[12] = {0,   31,  59,  90,  120, 151,
                                              181, 212, 243, 273, 304, 334};
  // An out-of-range month is pulled to 1 or 12, so the table index stays within 0 to 11.
  const int32_t month = t.month < 1 ? 1 : t.month > 12 ? 12 : t.month;
  int32_t day = kDaysBefore[month - 1] + t.day;
  // 1 March 2020 gives 59 + 1, then 1 more for 29 February: 61.
  if (month > 2 && IsLeapYear(t.year)) ++day;
  return day;
}

int32_t DateTimeManager::DayNumber(const engine::LocalDateTime& t) {
  return t.year * 366 + DayOfYear(t) - 738588;
}

int32_t DateTimeManager::HourNumber(const engine::LocalDateTime& t) {
  return t.year * 8784 + DayOfYear(t) * 24 + t.hour - 17726112;
}

int32_t DateTimeManager::TodayToInt() {
  return DayNumber(engine::Clock::Now());
}

int32_t DateTimeManager::NowHourToInt() {
  return HourNumber(engine::Clock::Now());
}

}  // namespace jewelkin
