#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/Clock.h"

namespace jewelkin {

// The clock arithmetic of the quest board: the next whole hour and the countdown to it.
struct QuestRules {
  // The start of the whole hour after `now`.
  static engine::LocalDateTime NextHour(const engine::LocalDateTime& now);
  // A span in milliseconds as the countdown shows it, without a sign: "MM:SS", or "H:MM:SS"
  // from an hour on (a clock set back can leave more than an hour to wait).
  static std::string Countdown(int64_t span_millis);
  static std::string TimerText(int64_t span_millis) {
    return "Waiting for new Quest... " + Countdown(span_millis);
  }
};

}  // namespace jewelkin
