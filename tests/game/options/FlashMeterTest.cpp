// The flash counter itself: that it sees flashes where they are and none where they are not,
// both on plain luminance series and on frames drawn by the UI system.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/App.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "tests/game/FlashMeter.h"

namespace jewelkin::testing {
namespace {

// A series of `frames` samples, one a frame, from a function of the frame number.
std::vector<float> Series(int frames, const std::function<float(int)>& f) {
  std::vector<float> s;
  for (int i = 0; i < frames; ++i) s.push_back(f(i));
  return s;
}
// Dark and light in turns of `half` frames each.
float Blink(int frame, int half, float dark, float light) {
  return (frame / half) % 2 == 0 ? dark : light;
}

TEST(FlashCountTest, PairsOfOpposingChangesOfATenthWithADarkSideInAnyOneSecond) {
  struct Case {
    const char* what;
    std::vector<float> series;
    int flashes;
  };
  const Case cases[] = {
      {"black and white five times a second", Series(120, [](int i) { return Blink(i, 6, 0, 1); }),
       5},
      {"three times a second", Series(120, [](int i) { return Blink(i, 10, 0.1f, 0.6f); }), 3},
      {"four times a second, a tenth apart",
       Series(120, [](int i) { return Blink(i, 7, 0.3f, 0.4f + 1e-4f); }), 4},
      {"a wobble of less than a tenth at ten a second",
       Series(120, [](int i) { return Blink(i, 3, 0.3f, 0.39f); }), 0},
      {"bright only: the darker state at 0.8 or above",
       Series(120, [](int i) { return Blink(i, 3, 0.8f, 1); }), 0},
      {"a rise over half a second and a fall over the next, with a wobble on them",
       Series(120,
              [](int i) {
                const float base =
                    i < 60 ? 0.5f - 0.4f * std::cos(static_cast<float>(i) * 3.14159f / 30) : 0.1f;
                return base + (i % 2 == 0 ? 0.04f : -0.04f);
              }),
       1},
      {"a rise and a fall over four seconds: never two changes in one second",
       Series(240,
              [](int i) { return 0.5f - 0.4f * std::cos(static_cast<float>(i) * 3.14159f / 120); }),
       0},
      {"two flashes a second and a half apart: one in any second",
       Series(180, [](int i) { return (i >= 10 && i < 16) || (i >= 110 && i < 116) ? 1.f : 0.f; }),
       1},
      {"nothing", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MostFlashesInASecond(c.series), c.flashes);
  }
}

TEST(FlashCountTest, EachChangeRunsFromTurningPointToTurningPoint) {
  // Up, a small dip that is no turn, down, up again to the end.
  const std::vector<float> s = {0.2f, 0.25f, 0.6f, 0.9f, 0.85f, 0.3f, 0.1f, 0.3f};
  const std::vector<LuminanceChange> changes = FlashChanges(s);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].from_frame, 0);
  EXPECT_EQ(changes[0].to_frame, 3);
  EXPECT_EQ(changes[1].from_frame, 3);
  EXPECT_EQ(changes[1].to_frame, 6);
  EXPECT_EQ(changes[2].from_frame, 6);  // the last rise ends with the series
  EXPECT_EQ(changes[2].to_frame, 7);
  EXPECT_FLOAT_EQ(RelativeLuminance(1, 1, 1), 1);
  EXPECT_NEAR(RelativeLuminance(0.5f, 0.5f, 0.5f), 0.214f, 0.001f);  // sRGB is not linear
}

TEST(FlashCountTest, RedFlashesAreChangesOf20InTheRedValueHoweverBright) {
  EXPECT_FLOAT_EQ(SaturatedRed(1, 0, 0), 320);
  EXPECT_NEAR(SaturatedRed(1, 0.5f, 0), 251.5f, 0.5f);  // orange: still 82 % red
  EXPECT_FLOAT_EQ(SaturatedRed(1, 0.7f, 0.7f), 0);      // pink: too little of it
  EXPECT_FLOAT_EQ(SaturatedRed(0.5f, 0.5f, 0.5f), 0);
  EXPECT_EQ(
      MostFlashesInASecond(Series(120, [](int i) { return Blink(i, 6, 300, 340); }), kRedFlash), 5);
  EXPECT_EQ(
      MostFlashesInASecond(Series(120, [](int i) { return Blink(i, 6, 300, 315); }), kRedFlash), 0);
}

// Frames drawn by the UI system at the game's portrait size, with one patch whose colour
// follows the frame.
class FlashMeterTest : public ::testing::Test {
 protected:
  engine::RenderBackend backend;

  void SetUp() override {
    engine::ResetAllForTests();
    engine::App::SetScreenSize({540, 960});
    backend.Open(engine::RenderBackend::Mode::None, 540, 960);
    engine::UISystem::Install(&backend);
  }
  void TearDown() override {
    engine::UISystem::Uninstall();
    engine::ResetAllForTests();
    backend.Close();
  }

  // A patch of `size` screen pixels in the middle of a black screen, coloured `colour(frame)` for
  // `frames` frames; what the meter counts.
  static FlashMeter::Count Play(engine::Vec2 size, int frames,
                                const std::function<engine::Color(int)>& colour) {
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::CanvasScaler>();  // 1080 x 1920: two units a pixel
    engine::GameObject* patch = engine::GameObject::Create("Patch", root);
    patch->transform().set_sizeDelta({size.x * 2, size.y * 2});
    auto* image = patch->AddComponent<engine::Image>();
    image->raycastTarget = false;
    FlashMeter meter;
    for (int i = 0; i < frames; ++i) {
      image->color = colour(i);
      engine::Engine::Step(engine::Engine::kFixedStep);
      meter.Capture();
    }
    EXPECT_EQ(meter.frames(), frames);
    engine::GameObject::Destroy(root);
    engine::Engine::Step(engine::Engine::kFixedStep);
    return meter.Measure();
  }
};

engine::Color Grey(float v) {
  return {v, v, v, 1};
}
const engine::Color kRed{1, 0, 0, 1};

TEST_F(FlashMeterTest, CountsFlashesOverAQuarterOfTheFieldOfViewAndNotSmallOrBrightOnes) {
  struct Case {
    const char* what;
    engine::Vec2 size;
    std::function<engine::Color(int)> colour;
    int most, whole_screen, red;
  };
  const Case cases[] = {
      {"the whole screen black and white five times a second",
       {540, 960},
       [](int i) { return Grey(Blink(i, 6, 0, 1)); },
       5,
       5,
       0},
      {"a third of the screen's width, three times a second",
       {180, 180},
       [](int i) { return Grey(Blink(i, 10, 0, 1)); },
       3,
       0,
       0},
      {"a 40 px spot blinking ten times a second",
       {40, 40},
       [](int i) { return Grey(Blink(i, 3, 0, 1)); },
       0,
       0,
       0},
      {"a bright screen dimming a little, five times a second (darker state above 0.8)",
       {540, 960},
       [](int i) { return Grey(Blink(i, 6, 0.93f, 1)); },
       0,
       0,
       0},
      {"the whole screen fading up over 0.8 s and down over the next 0.8 s",
       {540, 960},
       [](int i) {
         return Grey(i < 96 ? 0.5f - 0.5f * std::cos(static_cast<float>(i) * 3.14159f / 48) : 0.f);
       },
       1,
       1,
       0},
      {"red and black four times a second: both kinds",
       {540, 960},
       [](int i) { return (i / 7) % 2 == 0 ? Grey(0) : kRed; },
       4,
       4,
       4},
      {"red and a grey of its luminance five times a second: a red flash only",
       {540, 960},
       [](int i) { return (i / 6) % 2 == 0 ? Grey(0.5f) : kRed; },
       0,
       0,
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FlashMeter::Count n = Play(c.size, 120, c.colour);
    EXPECT_EQ(n.most, c.most) << n.where;
    EXPECT_EQ(n.whole_screen, c.whole_screen);
    EXPECT_EQ(n.red, c.red);
  }
}

}  // namespace
}  // namespace jewelkin::testing
