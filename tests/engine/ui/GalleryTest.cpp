/*
 * Loads the gallery scene offscreen, taps two of its buttons found by object name, then checks the
 * texts, the saved picture and the draw-call count.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gallery.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestKit.h"

using namespace engine;

using GalleryScene = UITest;

namespace {
Text* TextOf(const char* name) {
  GameObject* go = GameObject::Find(name);
  // A missing object gives null here, so the caller can assert on it.
  return go ? go->GetComponent<Text>() : nullptr;
}
}  // namespace

TEST_F(GalleryScene, LoadsReactsToTapsAndScreenshots) {
  ASSERT_NE(Gallery::Load(), nullptr);
  Frames(2);
  // The message is evaluated only on failure, so front() is not reached with an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  GameObject* count = GameObject::Find("Button_Count");
  ASSERT_NE(count, nullptr);
  Text* shown = TextOf("Text_Count");
  ASSERT_NE(shown, nullptr);
  Tap(CenterOf(count));
  EXPECT_EQ(shown->text(), "Taps: 1 / タップ：1回");
  // The count staying at 1 shows this tap was ignored.
  Tap(CenterOf(GameObject::Find("Button_Disabled")));
  EXPECT_EQ(shown->text(), "Taps: 1 / タップ：1回");
  EXPECT_EQ(TextOf("Label")->text(), "English + 日本語");

  const auto png = std::filesystem::path(JEWELKIN_BINARY_DIR) / "gallery.png";
  ASSERT_TRUE(UISystem::Screenshot(png));
  // A blank 540 x 960 picture would compress well below this size.
  EXPECT_GT(std::filesystem::file_size(png), 20000u);
  // A handful of draw calls for the whole screen.
  const int calls = backend.Draw(UISystem::drawList());
  EXPECT_LE(calls, 24);
  RecordProperty("draw_calls", calls);
}
