/*
 * Converts between calendar fields and a millisecond count, and supplies the current local time
 * from the system or from a fixed start. The conversions go through a day number counted from
 * 1970-01-01, using only integer arithmetic and no time zone. A fixed clock stores its start in
 * milliseconds and adds the seconds passed to Advance, so Now stays put between those calls.
 * SetFixed begins again at zero elapsed time, and UseSystem drops the fixed state.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Days between 1970-01-01 and the given civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years or 146097 days. For 1970-01-01, y is 1969, era 4 and doe 135080, so 584388
  // + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out of doe before dividing by 365, so the last day of a leap year does not
  // spill into the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, so 10 and 11 are January and February, and the year goes up by
  // one for them below.
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds towards minus infinity where '/' rounds towards zero: FloorDiv(-1, 12) is -1. Month 0
// thereby becomes December of the previous year.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

struct ClockState {
  bool fixed = false;
  int64_t startMillis = 0;
  // Kept as a fraction: rounding each 1/60 s frame down to 16 ms would make 60 frames add up to
  // 960 ms.
  double advancedSeconds = 0;
};
ClockState g_clock;

}  // namespace

int64_t LocalDateTime::ToMillis() const {
  // Carry months first so that month 13 is January of the next year.
  int64_t y = year, m = month - 1;
  y += FloorDiv(m, 12);
  m = m - FloorDiv(m, 12) * 12 + 1;
  // The day is added after the conversion, so day 0 or day 32 moves into the neighbouring month.
  const int64_t days = DaysFromCivil(y, m, 1) + (day - 1);
  return ((days * 24 + hour) * 60 + minute) * 60000 + int64_t{second} * 1000 + millisecond;
}

LocalDateTime LocalDateTime::FromMillis(int64_t millis) {
  LocalDateTime t;
  // Flooring keeps rest within 0 to 86399999 before 1970 too: -1 gives day -1 and 23:59:59.999.
  const int64_t days = FloorDiv(millis, 86400000);
  int64_t rest = millis - days * 86400000;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600000);
  rest %= 3600000;
  t.minute = static_cast<int>(rest / 60000);
  rest %= 60000;
  t.second = static_cast<int>(rest / 1000);
  t.millisecond = static_cast<int>(rest % 1000);
  return t;
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text) {
  auto digits = [&](size_t pos, size_t n, int& out) {
    if (pos + n > text.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + (text[i] - '0');
    }
    out = v;
    return true;
  };
  LocalDateTime t;
  // Must come first: the fixed indexes below rely on at least 19 characters.
  if (text.size() != 19 && text.size() != 23) return std::nullopt;
  if (!digits(0, 4, t.year) || text[4] != '-' || !digits(5, 2, t.month) || text[7] != '-' ||
      !digits(8, 2, t.day) || text[10] != 'T' || !digits(11, 2, t.hour) || text[13] != ':' ||
      !digits(14, 2, t.minute) || text[16] != ':' || !digits(17, 2, t.second))
    return std::nullopt;
  if (text.size() == 23 && (text[19] != '.' || !digits(20, 3, t.millisecond))) return std::nullopt;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  // ToMillis carries 31 April over to 1 May, so an impossible date comes back different.
  if (FromMillis(t.ToMillis()) != t) return std::nullopt;  // 31 April, 29 February of 2027...
  return t;
}

std::string LocalDateTime::ToString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", year, month, day, hour,
                minute, second, millisecond);
  return buf;
}

LocalDateTime Clock::Now() {
  if (g_clock.fixed) {
    // A hair of tolerance so that 60 frames of 1/60 s read as exactly one second.
    const auto advanced = static_cast<int64_t>(std::floor(g_clock.advancedSeconds * 1000.0 + 1e-6));
    return LocalDateTime::FromMillis(g_clock.startMillis + advanced);
  }
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&secs, &tm);
  LocalDateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  // A leap second can be reported as 60, which Parse would refuse.
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  t.millisecond =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return t;
}

void Clock::SetFixed(const LocalDateTime& start) {
  g_clock.fixed = true;
  g_clock.startMillis = start.ToMillis();
  g_clock.advancedSeconds = 0;
}

void Clock::UseSystem() {
  g_clock = ClockState{};
}

void Clock::Advance(double seconds) {
  // Zero and negative steps are ignored, so a fixed clock does not run backwards.
  if (g_clock.fixed && seconds > 0) g_clock.advancedSeconds += seconds;
}

bool Clock::isFixed() {
  return g_clock.fixed;
}

}  // namespace engine
