#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/automation/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/engine/EngineFixture.h"

namespace engine {
namespace {

using TreeReportTest = EngineTest;

// What `tree NAME` prints for one object, run through the script runner.
nlohmann::json TreeOf(const std::string& name) {
  std::ostringstream out, err;
  ScriptRunner runner(ParseScript("tree " + name).commands, out, err);
  EXPECT_EQ(runner.Run(), ScriptRunner::kExitOk) << err.str();
  return nlohmann::json::parse(out.str());
}

TEST_F(TreeReportTest, AControlUnderAHiddenCanvasIsNotInteractable) {
  GameObject* root = GameObject::Create("Canvas_Test");
  Canvas* canvas = root->AddComponent<Canvas>();
  GameObject* button = GameObject::Create("Button_Go", root);
  button->AddComponent<Image>();
  Button* b = button->AddComponent<Button>();
  EXPECT_EQ(TreeOf("Button_Go")["interactable"], true);
  b->interactable = false;
  EXPECT_EQ(TreeOf("Button_Go")["interactable"], false);
  b->interactable = true;
  b->enabled = false;
  EXPECT_EQ(TreeOf("Button_Go")["interactable"], false);
  b->enabled = true;
  canvas->enabled = false;  // nothing of it is drawn, so nothing of it can be pressed
  EXPECT_EQ(TreeOf("Button_Go")["interactable"], false);
  canvas->enabled = true;
  EXPECT_EQ(TreeOf("Button_Go")["interactable"], true);

  // Off any canvas a control has no rectangle on screen and cannot be pressed.
  GameObject* loose = GameObject::Create("Button_Loose");
  loose->AddComponent<Button>();
  const auto node = TreeOf("Button_Loose");
  EXPECT_EQ(node["interactable"], false);
  EXPECT_FALSE(node.contains("rect"));
}

}  // namespace
}  // namespace engine
