/*
 * Turns drawn frames into series of brightness and redness and counts the opposing swings in them.
 * Capture draws the UI's current frame, sums its pixels into tables and appends one mean per
 * square and one for the whole surface; Layout places the squares and runs from Capture whenever
 * the surface size changes. Measure passes each series to FlashChanges, which finds the swings,
 * and MostFlashesInASecond, which pairs them up. Samples pile up until Clear or a new size drops
 * them, and a second is counted in samples, so Capture has to run once per frame.
 */
#include "tests/game/FlashMeter.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/ui/UISystem.h"

namespace jewelkin::testing {

namespace {

// Decodes one sRGB channel to linear light: a straight line near black and a power curve above it,
// so 0.5 becomes about 0.214.
float Linear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Decoded values of the 256 channel bytes, filled on the first call and kept, so Capture needs no
// pow per pixel.
const std::array<float, 256>& LinearOf8() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = Linear(static_cast<float>(i) / 255);
    return t;
  }();
  return table;
}

}  // namespace

float RelativeLuminance(float r, float g, float b) {
  return 0.2126f * Linear(r) + 0.7152f * Linear(g) + 0.0722f * Linear(b);
}

namespace {
// Takes channels that are already linear. For (0.5, 0.05, 0.05) the sum is 0.6 and red passes the
// limit of 0.48, giving 0.4 x 320 = 128.
float RedOfLinear(float r, float g, float b) {
  const float sum = r + g + b;
  if (sum <= 0 || r < 0.8f * sum) return 0;
  return std::max(0.f, (r - g - b) * 320);
}
}  // namespace

float SaturatedRed(float r, float g, float b) {
  return RedOfLinear(Linear(r), Linear(g), Linear(b));
}

// With a step of 0.1, the series 0.2, 0.25, 0.6, 0.55, 0.3 gives two changes, frames 0 to 2 and 2
// to 4; the dip to 0.55 is too small to end the rise.
std::vector<LuminanceChange> FlashChanges(const std::vector<float>& luminance,
                                          const FlashRule& rule) {
  std::vector<LuminanceChange> changes;
  if (luminance.empty()) return changes;
  // Before the first change: the lowest and highest values so far. During one: where it
  // started and the furthest it has gone.
  int low_at = 0, high_at = 0;
  int direction = 0;
  int start = 0, extreme = 0;
  auto close = [&luminance, &changes, &rule](int from, int to) {
    const float a = luminance[static_cast<size_t>(from)];
    const float b = luminance[static_cast<size_t>(to)];
    // Neighbouring changes share a turning point, so a run of dropped ones lies between a rise and
    // a fall, and the changes kept still alternate.
    if (std::min(a, b) < rule.dark_below) changes.push_back({from, to, a, b});
  };
  for (int i = 1; i < static_cast<int>(luminance.size()); ++i) {
    const float v = luminance[static_cast<size_t>(i)];
    auto at = [&luminance](int k) { return luminance[static_cast<size_t>(k)]; };
    if (direction == 0) {
      if (v < at(low_at)) low_at = i;
      if (v > at(high_at)) high_at = i;
      if (v - at(low_at) >= rule.step) {
        direction = 1;
        start = low_at;
        extreme = i;
      } else if (at(high_at) - v >= rule.step) {
        direction = -1;
        start = high_at;
        extreme = i;
      }
      continue;
    }
    // Positive when the value went further the way of the swing, negative when it came back, so
    // the same tests serve rises and falls.
    const float beyond = (v - at(extreme)) * static_cast<float>(direction);
    if (beyond > 0) {
      extreme = i;
    } else if (-beyond >= rule.step) {
      // Turned round by a full step: the change up to the extreme is over, the next has begun.
      close(start, extreme);
      start = extreme;
      extreme = i;
      direction = -direction;
    }
  }
  // The last swing has no turn to end it but counts as far as it got.
  if (direction != 0) close(start, extreme);
  return changes;
}

int MostFlashesInASecond(const std::vector<float>& luminance, const FlashRule& rule,
                         int frames_per_second) {
  const std::vector<LuminanceChange> changes = FlashChanges(luminance, rule);
  int most = 0;
  // Each change opens a window: with 60 frames, changes ending at 10 and 69 share one and 70 falls
  // outside. Halving rounds down, so three changes make one flash.
  for (size_t a = 0; a < changes.size(); ++a) {
    size_t b = a;
    while (b < changes.size() && changes[b].to_frame < changes[a].to_frame + frames_per_second) ++b;
    most = std::max(most, static_cast<int>(b - a) / 2);
  }
  return most;
}

void FlashMeter::Layout(int width, int height) {
  width_ = width;
  height_ = height;
  surface_.Open(engine::RenderBackend::Mode::Offscreen, width, height);
  squares_.clear();
  const int side = std::max(1, std::min(width, height) / 3);
  const int half = std::max(1, side / 2);
  auto positions = [side, half](int extent) {
    std::vector<int> p;
    // For a surface 135 wide and a side of 45, half is 22 and span 90, which gives 5 steps and the
    // positions 0, 18, 36, 54, 72 and 90; the last square ends exactly on the edge.
    const int span = std::max(0, extent - side);
    const int steps = (span + half - 1) / half;  // at most half a square apart
    for (int k = 0; k <= steps; ++k) p.push_back(steps == 0 ? 0 : span * k / steps);
    return p;
  };
  for (int y : positions(height))
    for (int x : positions(width)) squares_.push_back({x, y, side});
  // Both lists share their index with squares_.
  series_.assign(squares_.size(), {});
  red_.assign(squares_.size(), {});
  whole_.clear();
  // The extra first row and column stay zero, so squares on the top or left edge need no special
  // case.
  const size_t cells = static_cast<size_t>(width + 1) * static_cast<size_t>(height + 1);
  integral_.assign(cells, 0.0);
  red_integral_.assign(cells, 0.0);
}

void FlashMeter::Clear() {
  for (auto& s : series_) s.clear();
  for (auto& s : red_) s.clear();
  whole_.clear();
}

void FlashMeter::Capture() {
  engine::DrawList& list = engine::UISystem::BuildDrawList();
  const int w = std::max(1, list.width() / divisor_);
  const int h = std::max(1, list.height() / divisor_);
  if (w != width_ || h != height_) Layout(w, h);
  surface_.Draw(list, engine::UISystem::background);
  SDL_Surface* s = surface_.surface();
  const auto& linear = LinearOf8();
  // Summed-area tables of the pixels' relative luminance and red value.
  const auto stride = static_cast<size_t>(w + 1);
  auto cell = [stride](int x, int y) {
    return static_cast<size_t>(y) * stride + static_cast<size_t>(x);
  };
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    double run = 0, red_run = 0;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;  // RGBA32: r, g, b, a in memory
      const float r = linear[p[0]], g = linear[p[1]], b = linear[p[2]];
      run += 0.2126 * r + 0.7152 * g + 0.0722 * b;
      red_run += RedOfLinear(r, g, b);
      // The row's sum so far plus the total above it; the rows must be filled from the top down.
      integral_[cell(x + 1, y + 1)] = integral_[cell(x + 1, y)] + run;
      red_integral_[cell(x + 1, y + 1)] = red_integral_[cell(x + 1, y)] + red_run;
    }
  }
  auto mean = [&cell](const std::vector<double>& t, int x0, int y0, int x1, int y1) {
    // The strips above and to the left are subtracted, and their common corner, taken away twice,
    // is added back. x1 and y1 are exclusive.
    const double sum = t[cell(x1, y1)] - t[cell(x0, y1)] - t[cell(x1, y0)] + t[cell(x0, y0)];
    return static_cast<float>(sum / (static_cast<double>(x1 - x0) * (y1 - y0)));
  };
  for (size_t i = 0; i < squares_.size(); ++i) {
    const Square& q = squares_[i];
    series_[i].push_back(mean(integral_, q.x, q.y, q.x + q.side, q.y + q.side));
    red_[i].push_back(mean(red_integral_, q.x, q.y, q.x + q.side, q.y + q.side));
  }
  whole_.push_back(mean(integral_, 0, 0, w, h));
}

FlashMeter::Count FlashMeter::Measure() const {
  Count c;
  // Starting below zero records the first square even when nothing flashes; on a tie the earlier
  // square stays.
  c.most = -1;
  for (size_t i = 0; i < squares_.size(); ++i) {
    const int n = MostFlashesInASecond(series_[i]);
    if (n > c.most) {
      c.most = n;
      c.where =
          std::to_string(squares_[i].x * divisor_) + "," + std::to_string(squares_[i].y * divisor_);
      c.changes = FlashChanges(series_[i]);
    }
    const int red = MostFlashesInASecond(red_[i], kRedFlash);
    // The empty string marks the first square here, because red starts at 0.
    if (red > c.red || c.red_where.empty()) {
      c.red = red;
      c.red_where =
          std::to_string(squares_[i].x * divisor_) + "," + std::to_string(squares_[i].y * divisor_);
      c.red_changes = FlashChanges(red_[i], kRedFlash);
    }
  }
  // Before any capture there are no squares, and the -1 would be left over.
  c.most = std::max(c.most, 0);
  c.whole_screen = MostFlashesInASecond(whole_);
  return c;
}

std::string FlashMeter::Count::Describe(const std::vector<LuminanceChange>& changes) {
  std::string text;
  char line[64];
  for (const LuminanceChange& change : changes) {
    std::snprintf(line, sizeof line, "%sat %d: %.2f -> %.2f", text.empty() ? "" : ", ",
                  change.to_frame, static_cast<double>(change.from),
                  static_cast<double>(change.to));
    text += line;
  }
  return text;
}

}  // namespace jewelkin::testing
