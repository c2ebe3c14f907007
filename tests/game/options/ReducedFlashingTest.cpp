#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Prefs.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/Options.h"
#include "tests/engine/TempDir.h"
#include "tests/game/AnimationFixture.h"
#include "tests/game/FlashMeter.h"

namespace jewelkin {
namespace {

class ReducedFlashingTest : public AnimationFixture {
 protected:
  static float Luminance(engine::Color c) { return testing::RelativeLuminance(c.r, c.g, c.b); }

  // The hit flash of a monster's picture: black and white, 0.05 s a pass, five passes.
  std::pair<int, int> HitFlash() {
    AnimationManager manager;
    TestGraphic* g = NewGraphic("G");
    g->set_color({1, 1, 1, 1});
    int done_at = -1;
    manager.PaletteAnimation(g, AnimationPattern::colors_Flash, 0.05f, 5,
                             [&done_at, this] { done_at = frame; });
    std::vector<float> samples = {Luminance(g->color())};  // white, before the first frame
    for (frame = 0; frame < 120; ++frame) {
      Step();
      samples.push_back(Luminance(g->color()));
    }
    return {testing::MostFlashesInASecond(samples), done_at};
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
