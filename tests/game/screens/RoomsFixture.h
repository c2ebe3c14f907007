#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/state/CompressionManager.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"
#include "tests/game/PresentationFixture.h"

namespace jewelkin::testing {

// The real scenes of the box room, the skill screen and the quest board over scene control and
// the packaged dialog, with the packaged catalogue, templates and sprites. The main menu is a
// small stand-in scene the screens return to. Input goes through the event system as taps.
class RoomsFixture : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    for (const char* dir : {"Sprites", "Text", "Templates"})
      std::filesystem::remove_all(assets.path / dir);
    engine::Assets::SetPackagedRootsForTests(true);
    ResourceManager::ResetForTests();
    ResourceManager::ReadResources();
    ResourceManager::ReadMonsters();
    ASSERT_FALSE(engine::App::quitRequested()) << Joined();
    GameStatus::LoadUserStatus();
    GameStatus::status.Register(&header);
    engine::Random::InitState(20261223);
    BuildFirstScene();
    WriteScene(SceneName::MainMenu);
    SceneController::Initialize(fader, effect, light, tips, SceneName::MainMenu, SceneName::Dialog);
    Seconds(1.5f);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::MainMenu));
  }

  UserStatus& Record() { return *GameStatus::user_status; }

  // Changes from the stand-in menu to `scene` and waits for the fade to end.
  void Enter(const std::string& scene) {
    SceneController::ChangeScene(scene, SceneName::MainMenu);
    Seconds(1.2f);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(scene)) << Joined();
    ASSERT_EQ(SceneController::lock_count, 0);
  }

  static engine::GameObject* Find(const std::string& name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  static engine::Button* ButtonOf(const std::string& name) {
    engine::GameObject* o = Find(name);
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }
  static std::string TextOf(const std::string& name) {
    engine::GameObject* o = Find(name);
    engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : std::string("<no text>");
  }

  static bool DialogOpen() {
    return DialogManager::dialog_waiting && !DialogManager::closing() &&
           SceneController::lock_count == 0;
  }
  static std::string DialogTitle() { return DialogManager::text_DialogTitle->text(); }
  static std::string DialogMessage() { return DialogManager::text_DialogMessage->text(); }
  // Runs frames until a dialog can be answered; false after `limit` seconds.
  static bool WaitForDialog(float limit = 10) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (DialogOpen()) return true;
      Frames(1);
    }
    return false;
  }

  // The record as stored in the preference store, decoded.
  static nlohmann::json Stored() {
    const auto value = engine::Prefs::GetString(UserStatus::KEY);
    if (!value) return nlohmann::json();
    return nlohmann::json::parse(CompressionManager::DecompressString(*value));
  }

  void Screenshot(const std::string& name) {
    const auto png = std::filesystem::path(JEWELKIN_BINARY_DIR) / ("rooms-" + name + ".png");
    ASSERT_TRUE(engine::UISystem::Screenshot(png)) << png;
  }
};

}  // namespace jewelkin::testing
