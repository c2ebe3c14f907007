/*
 * Cuts a clock reading down to its hour and steps to the next one, and turns a span of
 * milliseconds into countdown text.
 */
#include "game/screens/QuestRules.h"

#include <cstdio>

namespace jewelkin {

engine::LocalDateTime QuestRules::NextHour(const engine::LocalDateTime& now) {
  engine::LocalDateTime hour = now;
  hour.minute = 0;
  hour.second = 0;
  hour.millisecond = 0;
  // Adding in milliseconds leaves the carry to FromMillis: 23:40 is cut to 23:00 and becomes 00:00
  // of the next day.
  return engine::LocalDateTime::FromMillis(hour.ToMillis() + 3600 * 1000);
}

std::string QuestRules::Countdown(int64_t span_millis) {
  // Whole seconds toward zero, as a span just below zero shows 00:00.
  int64_t seconds = span_millis / 1000;
  if (seconds < 0) seconds = -seconds;
  const int64_t hours = seconds / 3600;
  // 3725000 ms is 3725 s: 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as "1:02:05".
  const int64_t minutes = seconds / 60 % 60;
  char buffer[48];
  if (hours > 0)
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds % 60));
  else
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(minutes),
                  static_cast<long long>(seconds % 60));
  return buffer;
}

}  // namespace jewelkin
