#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/screens/Login.h"
#include "game/screens/MainMenu.h"
#include "game/screens/Narration.h"
#include "game/screens/Status.h"
#include "game/state/CompressionManager.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"
#include "tests/game/PresentationFixture.h"

namespace jewelkin::testing {

// The packaged title screen, narration, main menu and status header over scene control and the
// packaged dialog, with the packaged catalogue, templates and sprites. The game starts at the
// title screen; input goes through the event system as a finger's taps.
class MenuFixture : public PresentationFixture {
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
    BattleStatus::ResetForTests();
    engine::Random::InitState(20261223);
    BuildFirstScene();
  }
  void TearDown() override {
    BattleStatus::ResetForTests();
    GameStatus::status = nullptr;
    PresentationFixture::TearDown();
  }

  // Scene control starts with `scene` and its fade ends.
  void Start(const std::string& scene = SceneName::Login) {
    SceneController::Initialize(fader, effect, light, tips, scene, SceneName::Dialog);
    Seconds(1.5f);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(scene)) << Joined();
    ASSERT_EQ(SceneController::lock_count, 0);
  }

  UserStatus& Record() { return *GameStatus::user_status; }

  static engine::GameObject* Find(const std::string& name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  template <typename T>
  static T* Get(const std::string& name) {
    engine::GameObject* o = Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  static Status* Header() {
    engine::GameObject* o = engine::GameObject::Find("Canvas_Status");
    return o ? o->GetComponent<Status>() : nullptr;
  }
  static MainMenu* Menu() {
    engine::GameObject* o = engine::GameObject::Find("Canvas_MainMenu");
    return o ? o->GetComponent<MainMenu>() : nullptr;
  }
  static Login* Title() {
    engine::GameObject* o = engine::GameObject::Find("Canvas_Login");
    return o ? o->GetComponent<Login>() : nullptr;
  }

  // Types into the name field as a player would: a tap to focus it, then the committed text.
  static void TypeName(const std::string& text) {
    Tap(Find("InputField_UserName"));
    engine::EventSystem::TextInput(text);
    Frames(1);
  }

  static bool DialogOpen() {
    return DialogManager::dialog_waiting && !DialogManager::closing() &&
           SceneController::lock_count == 0;
  }
  static bool WaitForDialog(float limit = 10) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (DialogOpen()) return true;
      Frames(1);
    }
    return false;
  }
  // Answers the open dialog by tapping a button of it ("Button_OK", "Button_Cancel",
  // "Button_Close"), then lets it close.
  static void Answer(const std::string& button) {
    ASSERT_TRUE(WaitForDialog()) << "no dialog to answer with " << button;
    Tap(Find(button));
    Seconds(0.4f);
  }
  // Closes every dialog in turn by its close button and returns their messages in order.
  static std::vector<std::string> CloseAllDialogs(float limit = 20) {
    std::vector<std::string> messages;
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (DialogOpen()) {
        messages.push_back(DialogManager::State()["message"].get<std::string>());
        Tap(Find("Button_Close"));
        continue;
      }
      if (!DialogManager::dialog_waiting && DialogManager::dialogs.empty() &&
          SceneController::lock_count == 0)
        break;
      Frames(1);
    }
    return messages;
  }

  // Whether a graphic's colour is being stepped by a palette: its red channel dips below its
  // resting value within one second.
  static bool Pulsing(engine::Graphic* g) {
    float low = g->color.r, high = g->color.r;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      low = std::min(low, g->color.r);
      high = std::max(high, g->color.r);
    }
    return high - low > 0.1f;
  }

  // The record as stored in the preference store, decoded.
  static nlohmann::json Stored() {
    const auto value = engine::Prefs::GetString(UserStatus::KEY);
    if (!value) return nlohmann::json();
    return nlohmann::json::parse(CompressionManager::DecompressString(*value));
  }

  void Screenshot(const std::string& name) {
    const auto png = std::filesystem::path(JEWELKIN_BINARY_DIR) / ("menu-" + name + ".png");
    ASSERT_TRUE(engine::UISystem::Screenshot(png)) << png;
  }
};

}  // namespace jewelkin::testing
