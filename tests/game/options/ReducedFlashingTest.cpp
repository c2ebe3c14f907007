#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/Prefs.h"
#include "game/options/Options.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/AnimationPattern.h"
#include "tests/engine/TempDir.h"
#include "tests/game/AnimationFixture.h"

namespace jewelkin {
namespace {

class ReducedFlashingTest : public AnimationFixture {
 protected:
  static float Luminance(engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

  // Counts flashes the way the accessibility guidelines do: a flash is a pair of opposing
  // changes in luminance of at least a tenth each. Returns the most flashes in any one second
  // (60 frames) of the samples, one a frame.
  static int MostFlashesInASecond(const std::vector<float>& luminance) {
    std::vector<int> turns;  // frames where a swing of at least 0.1 turned round
    float extreme = luminance.empty() ? 0 : luminance[0];
    int direction = 0;
    for (size_t i = 1; i < luminance.size(); ++i) {
      const float l = luminance[i];
      const int d = l > extreme ? 1 : l < extreme ? -1 : 0;
      if (direction == 0 && std::abs(l - extreme) >= 0.1f) {
        direction = d;
        extreme = l;
      } else if (d == direction) {
        extreme = l;
      } else if (d != 0 && std::abs(l - extreme) >= 0.1f) {
        turns.push_back(static_cast<int>(i));
        direction = d;
        extreme = l;
      }
    }
    int most = 0;
    for (size_t a = 0; a < turns.size(); ++a) {
      size_t b = a;
      while (b < turns.size() && turns[b] < turns[a] + 60) ++b;
      most = std::max(most, static_cast<int>((b - a + 1) / 2));
    }
    return most;
  }

  // The hit flash of a monster's picture: black and white, 0.05 s a pass, five passes.
  std::pair<int, int> HitFlash() {
    AnimationManager manager;
    TestGraphic* g = NewGraphic("G");
    g->set_color({1, 1, 1, 1});
    int done_at = -1;
    manager.PaletteAnimation(g, AnimationPattern::colors_Flash, 0.05f, 5,
                             [&done_at, this] { done_at = frame; });
    std::vector<float> samples;
    for (frame = 0; frame < 120; ++frame) {
      Step();
      samples.push_back(Luminance(g->color()));
    }
    return {MostFlashesInASecond(samples), done_at};
  }
  int frame = 0;
};

TEST_F(ReducedFlashingTest, FastFlashesBecomeAtMostThreeGentleOnesASecondTakingAsLong) {
  const auto [fast, fast_end] = HitFlash();
  EXPECT_GE(fast, 5);  // the counter sees the normal hit flash for what it is

  Options calm;
  calm.reduced_flashing = true;
  TempDir data;
  engine::Prefs::Open(data.path);
  ASSERT_TRUE(Options::Set(calm));
  const auto [gentle, gentle_end] = HitFlash();
  EXPECT_LE(gentle, 3);
  // About as long (the fast passes round up to whole frames twice as often), so whatever waits
  // for the flash waits as long as before.
  EXPECT_NEAR(gentle_end, fast_end, 5);
}

}  // namespace
}  // namespace jewelkin
