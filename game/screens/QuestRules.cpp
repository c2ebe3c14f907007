#include "game/screens/QuestRules.h"

#include <algorithm>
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

namespace {

// The countdown written at `out` (at most `room` bytes with the closing zero): its length.
size_t WriteCountdown(int64_t span_millis, char* out, size_t room) {
  // Whole seconds toward zero, as a span just below zero shows 00:00.
  int64_t seconds = span_millis / 1000;
  if (seconds < 0) seconds = -seconds;
  const int64_t hours = seconds / 3600;
  const int64_t minutes = seconds / 60 % 60;
  const int n =
      hours > 0
          ? std::snprintf(out, room, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                          static_cast<long long>(minutes), static_cast<long long>(seconds % 60))
          : std::snprintf(out, room, "%02lld:%02lld", static_cast<long long>(minutes),
                          static_cast<long long>(seconds % 60));
  return n < 0 ? 0 : std::min(static_cast<size_t>(n), room - 1);
}

constexpr std::string_view kTimerPrefix = "Waiting for new Quest... ";

}  // namespace

std::string QuestRules::Countdown(int64_t span_millis) {
  char buffer[48];
  return std::string(buffer, WriteCountdown(span_millis, buffer, sizeof buffer));
}

std::string_view QuestRules::WriteTimerText(int64_t span_millis, TimerTextBuffer& buffer) {
  // The longest countdown (19 digits of hours, two pairs) fits behind the prefix.
  static_assert(kTimerPrefix.size() + 26 < std::tuple_size_v<TimerTextBuffer>);
  kTimerPrefix.copy(buffer.data(), kTimerPrefix.size());
  const size_t n = WriteCountdown(span_millis, buffer.data() + kTimerPrefix.size(),
                                  buffer.size() - kTimerPrefix.size());
  return {buffer.data(), kTimerPrefix.size() + n};
}

}  // namespace jewelkin
