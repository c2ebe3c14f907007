#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/monsters/ResourceManager.h"
#include "tests/game/screens/MenuFixture.h"

namespace jewelkin {
namespace {

using testing::MenuFixture;

class NarrationTest : public MenuFixture {
 protected:
  static Narration* Script() {
    engine::GameObject* o = engine::GameObject::Find("Canvas_Narration");
    return o ? o->GetComponent<Narration>() : nullptr;
  }
  static float TextY() { return Script()->rect_transform_TextNarration->localPosition().y; }

  // Opens the narration from the title screen and returns once its script has started.
  void Open() {
    Start();
    SceneController::ChangeScene(SceneName::Narration, SceneName::Login);
    for (int i = 0; i < 120 && !(Script() && Script()->animation_manager); ++i) Frames(1);
    ASSERT_NE(Script(), nullptr);
  }
  // Seconds of game time until the text has left at the top, the finger held for all of it or
  // not at all.
  float SecondsToTheEnd(bool held) {
    engine::Vec2 c;
    if (held) {
      for (int i = 0; i < 120 && SceneController::lock_count > 0; ++i) Frames(1);
      EXPECT_TRUE(engine::UISystem::ScreenCenterOf(Find("Panel_NarrationTouch")->transform(), c));
      engine::EventSystem::PointerDown(0, c);
    }
    int frames = 0;
    while (Script() && TextY() <= Narration::END_Y && frames < 60 * 60) {
      Frames(1);
      ++frames;
    }
    if (held) engine::EventSystem::PointerUp(0, c);
    return static_cast<float>(frames) * kDt;
  }
};

TEST_F(NarrationTest, TheOpeningRisesFromBelowInAboutTwentySecondsThenTheMenuFollows) {
  Open();
  EXPECT_EQ(Script()->text_Narration->text(), ResourceManager::opening);
  EXPECT_LT(TextY(), -1900.f);
  const float seconds = SecondsToTheEnd(false);
  EXPECT_GT(seconds, 19.f);
  EXPECT_LT(seconds, 22.f);
  Seconds(1.2f);
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::MainMenu));
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::Narration));
}

// Turned to landscape, the picture covers the wide screen and the text's window spans it under
// the header; back in portrait both are as the scene composes them.
TEST_F(NarrationTest, TheWindowAndPictureFollowTheScreensTurn) {
  Open();
  engine::RectTransform* picture = &Find("Image_NarrationBackground")->transform();
  engine::RectTransform* window = &Find("Panel_NarrationView")->transform();
  const engine::Vec2 portrait_window = window->sizeDelta();
  engine::App::SetScreenSize({960, 540});
  SceneController::UpdateAspectRatio();
  Frames(2);
  EXPECT_EQ(window->sizeDelta(), (engine::Vec2{1920, 670}));
  EXPECT_GE(picture->sizeDelta().x * picture->localScale().x, 1920.f);
  engine::App::SetScreenSize({540, 960});
  SceneController::UpdateAspectRatio();
  Frames(2);
  EXPECT_EQ(window->sizeDelta(), portrait_window);
  EXPECT_EQ(picture->localScale().x, 1.f);
}

TEST_F(NarrationTest, HeldItTakesAboutTwoSeconds) {
  Open();
  const float seconds = SecondsToTheEnd(true);
  EXPECT_GT(seconds, 1.7f);
  EXPECT_LT(seconds, 2.6f);
}

TEST_F(NarrationTest, ReleasingReturnsToTheSlowStepAtTheNextStep) {
  Open();
  for (int i = 0; i < 120 && SceneController::lock_count > 0; ++i) Frames(1);
  engine::Vec2 c;
  ASSERT_TRUE(engine::UISystem::ScreenCenterOf(Find("Panel_NarrationTouch")->transform(), c));
  engine::EventSystem::PointerDown(0, c);
  Seconds(0.5f);
  EXPECT_TRUE(Script()->is_fast);
  engine::EventSystem::PointerUp(0, c);
  Frames(1);
  EXPECT_FALSE(Script()->is_fast);
  // The step under way finishes fast; every later one rises 10 units per 0.05 s.
  Seconds(0.1f);
  const float y = TextY();
  Seconds(1.0f);
  EXPECT_NEAR(TextY() - y, 200.f, 25.f);
}

TEST_F(NarrationTest, AfterTheTutorialBeganItTellsTheEnding) {
  Record().set_tutorial_flag(7);
  Open();
  EXPECT_EQ(Script()->text_Narration->text(), ResourceManager::ending);
}

}  // namespace
}  // namespace jewelkin
