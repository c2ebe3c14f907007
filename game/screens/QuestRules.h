#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/Clock.h"

namespace jewelkin {

// The clock arithmetic of the quest board: the next whole hour and the countdown to it.
struct QuestRules {
  // The start of the whole hour after `now`.
  static engine::LocalDateTime NextHour(const engine::LocalDateTime& now);
  // A span in milliseconds as the countdown shows it, without a sign: "MM:SS", or "H:MM:SS"
  // from an hour on (a clock set back can leave more than an hour to wait).
  static std::string Countdown(int64_t span_millis);
  // The board's timer line: "Waiting for new Quest... " and the countdown.
  static std::string TimerText(int64_t span_millis) {
    TimerTextBuffer buffer;
    return std::string(WriteTimerText(span_millis, buffer));
  }
  // TimerText written into a buffer the board keeps, for its once-a-second tick to allocate
  // nothing; the text returned lives in `buffer`.
  using TimerTextBuffer = std::array<char, 64>;
  static std::string_view WriteTimerText(int64_t span_millis, TimerTextBuffer& buffer);
  // The characters a countdown can show.
  static constexpr std::string_view kCountdownCharacters = "0123456789:";
};

}  // namespace jewelkin
