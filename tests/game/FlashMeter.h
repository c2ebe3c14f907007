#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace jewelkin::testing {

// Flashes counted the way the web accessibility guidelines define them. A general flash is a pair
// of opposing changes in relative luminance of a tenth or more of the maximum (white is 1), where
// the darker of the two states is below 0.80. A red flash is a pair of opposing changes of a
// saturated red: where red makes 80 % or more of a colour's light (R / (R + G + B), the channels
// made linear), its red value is (R - G - B) x 320, otherwise 0, and a change of 20 or more of
// that value counts, however bright. Content passes when no one second holds more than three
// flashes of either kind.
//
// A change is a swing from one turning point of the series to the next: it has to move a full
// step away from its last extreme before a turn counts, so slow drifts and the small wobble of
// moving pictures make no flash, however long they last.
struct LuminanceChange {
  int from_frame = 0, to_frame = 0;  // the two turning points
  float from = 0, to = 0;
};
struct FlashRule {
  float step;        // the least change that counts
  float dark_below;  // one end of a change must lie below this
};
inline constexpr FlashRule kGeneralFlash{0.1f, 0.8f};
inline constexpr FlashRule kRedFlash{20.f, 1e30f};

// The changes of one series of samples, one a frame, that can make a flash under `rule`.
std::vector<LuminanceChange> FlashChanges(const std::vector<float>& series,
                                          const FlashRule& rule = kGeneralFlash);
// The most flashes (pairs of opposing changes) ending in any `frames_per_second` consecutive
// frames of the series.
int MostFlashesInASecond(const std::vector<float>& series, const FlashRule& rule = kGeneralFlash,
                         int frames_per_second = 60);

// Relative luminance, and the red value of the red flash rule, of an sRGB colour given in 0..1
// per channel.
float RelativeLuminance(float r, float g, float b);
float SaturatedRed(float r, float g, float b);

// Captures what the player sees, frame by frame, and counts the flashes in it.
//
// Area: the guidelines count a flash that covers a quarter of a 10 degree field of view. A phone
// held at 30 cm spans about 6.5 cm for the 540 px of the game's portrait width, so a 10 degree
// field is some 430 px across and a quarter of it a square of about 190 px. The meter takes the
// mean relative luminance of squares a third of the screen's short side (180 px of 540: a little
// under a quarter of the field, erring on the strict side) laid over the whole screen at half a
// square's steps, so that any such area lies mostly inside one of them, and counts each square's
// series on its own; the whole screen is counted too. A flash over a smaller area shows in its
// square at that share of its strength, so a small, strong blink can still count. The squares'
// mean red values are counted the same way under the red rule.
//
// Each frame is built by the UI system as for a screenshot and drawn by the software renderer
// into a surface of 1/`divisor` of the screen's size each way (the same draw list, scaled): a
// fifth of the time of full size at a quarter, with the same counts.
class FlashMeter {
 public:
  explicit FlashMeter(int divisor = 4) : divisor_(divisor) {}

  // Draws the current frame and adds its luminance samples.
  void Capture();
  void Clear();
  int frames() const { return static_cast<int>(whole_.size()); }

  struct Count {
    int most = 0;       // the most flashes in any one second over all squares
    std::string where;  // the square where it was seen ("x,y" of its top left in screen px)
    std::vector<LuminanceChange> changes;  // that square's changes, to show where they fall
    int whole_screen = 0;  // the most flashes in any one second of the whole screen's mean
    int red = 0;           // the most red flashes in any one second over all squares
    std::string red_where;
    std::vector<LuminanceChange> red_changes;
    // "at 12: 0.08 -> 0.61, ..." (frames counted from the first capture)
    static std::string Describe(const std::vector<LuminanceChange>& changes);
  };
  Count Measure() const;
  // The series of the whole screen's mean luminance (for reports).
  const std::vector<float>& wholeScreen() const { return whole_; }

 private:
  struct Square {
    int x = 0, y = 0, side = 0;  // in surface pixels
  };
  void Layout(int width, int height);

  int divisor_;
  engine::RenderBackend surface_;
  int width_ = 0, height_ = 0;
  std::vector<Square> squares_;
  std::vector<std::vector<float>> series_, red_;  // per square
  std::vector<float> whole_;
  std::vector<double> integral_, red_integral_;
};

}  // namespace jewelkin::testing
