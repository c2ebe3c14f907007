#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Local calendar date and time; month 1-12, day 1-31, millisecond 0-999.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const LocalDateTime&) const = default;

  // Milliseconds since 1970-01-01 00:00:00.000 of the same (local) calendar; out-of-range
  // fields carry over (second 61 is one minute and one second).
  int64_t ToMillis() const;
  static LocalDateTime FromMillis(int64_t millis);
  // "YYYY-MM-DDTHH:MM:SS" (optionally ".mmm"); nullopt for anything else or an impossible date.
  static std::optional<LocalDateTime> Parse(std::string_view text);
  std::string ToString() const;  // "YYYY-MM-DDTHH:MM:SS.mmm"
};

// The local wall clock. Automation and tests replace it with a fixed start that then moves on
// only with game time (the engine calls Advance with each frame's delta time).
struct Clock {
  static LocalDateTime Now();
  static void SetFixed(const LocalDateTime& start);
  static void UseSystem();
  static void Advance(double seconds);  // no effect on the system clock
  static bool isFixed();
};

}  // namespace engine
