#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/screens/Collection.h"
#include "game/state/GameStatus.h"
#include "tests/game/PresentationFixture.h"

namespace jewelkin::testing {

// The real "Collection" scene loaded over scene control and the packaged dialog, with the
// packaged catalogue, templates and sprites and a record the test prepares before the scene
// starts. "Adventure", "Quest", "Battle" and "MainMenu" are stand-in scenes. Input goes through
// the event system as a player's taps.
class CollectionPlayFixture : public PresentationFixture {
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
    GameStatus::status.Register(&header);
    engine::Random::InitState(20261223);
    BuildFirstScene();
    for (const char* s : {"MainMenu", "Adventure", "Quest", "Battle"}) WriteScene(s);
    SceneController::Initialize(fader, effect, light, tips, "MainMenu", "Dialog");
    Seconds(1.5f);
    ASSERT_TRUE(engine::SceneManager::IsLoaded("MainMenu"));
  }
  void TearDown() override {
    BattleStatus::ResetForTests();
    GameStatus::status = nullptr;
    PresentationFixture::TearDown();
  }

  // Own monsters collected at the given levels (the rest stay uncollected).
  static void Collect(const std::vector<std::pair<int32_t, int32_t>>& id_levels) {
    for (const auto& [id, level] : id_levels) {
      GameStatus::SetMonsterLevel(id, level);
      GameStatus::monsters().at(static_cast<size_t>(id))->card().Initialize();
    }
  }
  static void Opponents(const std::vector<std::pair<int32_t, int32_t>>& id_levels) {
    BattleStatus::enemies.clear();
    for (const auto& [id, level] : id_levels)
      BattleStatus::enemies.push_back(std::make_shared<Monster>(id, level, Camp::Enemy));
  }

  // Loads the overlay as the first login does and lets its script start.
  void LoadCollection() {
    SceneController::LoadSceneBackground(SceneName::Collection);
    Frames(2);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::Collection)) << Joined();
    ASSERT_NE(Script(), nullptr);
  }
  // Shows it as the main menu's button does, and waits for the fade.
  static void ShowCollection() {
    BattleStatus::ShowCollectionWindow();
    Settle();
  }
  // Frames until input is unlocked and the panel animations have ended.
  static void Settle(float limit = 5) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (SceneController::lock_count == 0 && (!Script() || !Script()->animation_manager ||
                                               Script()->animation_manager->running() == 0))
        break;
      Frames(1);
    }
    Frames(1);
  }

  static Collection* Script() { return dynamic_cast<Collection*>(BattleStatus::collection.get()); }
  static engine::GameObject* Find(const std::string& name) {
    return engine::GameObject::Find(name);
  }
  // A finger's tap that must reach the named control.
  static void Press(const std::string& name) {
    engine::GameObject* o = Find(name);
    ASSERT_NE(o, nullptr) << name;
    engine::Vec2 c;
    ASSERT_TRUE(engine::UISystem::ScreenCenterOf(o->transform(), c)) << name;
    ASSERT_EQ(engine::EventSystem::ClickTargetAt(c), o) << name << " does not take the tap";
    Tap(o);
  }
  // Whether a tap at the centre of the named control would work it.
  static bool Reachable(const std::string& name) {
    engine::GameObject* o = Find(name);
    engine::Vec2 c;
    if (!o || !engine::UISystem::ScreenCenterOf(o->transform(), c) ||
        engine::EventSystem::ClickTargetAt(c) != o)
      return false;
    const auto* s = o->GetComponent<engine::Selectable>();
    return !s || s->interactable;
  }
  // A tap beside the open panel closes it.
  static void TapOutsidePanels() {
    engine::EventSystem::PointerDown(0, {270, 6});
    Frames(1);
    engine::EventSystem::PointerUp(0, {270, 6});
    Settle();
  }

  // The catalogue ids of the cards the grid shows, in reading order (rows down, left first).
  static std::vector<int32_t> ShownIds() {
    std::vector<std::pair<std::pair<float, float>, int32_t>> at;
    for (const auto& m : GameStatus::monsters()) {
      engine::RectTransform* t = m->card().rect_transform.get();
      if (!t || t->localScale().x == 0) continue;
      at.push_back({{-t->localPosition().y, t->localPosition().x}, m->id()});
    }
    std::sort(at.begin(), at.end());
    std::vector<int32_t> ids;
    for (const auto& a : at) ids.push_back(a.second);
    return ids;
  }
  static std::vector<int32_t> Party() {
    std::vector<int32_t> ids;
    for (const auto& m : BattleStatus::allies) ids.push_back(m->id());
    return ids;
  }
  static bool DialogOpen() {
    return DialogManager::dialog_waiting && !DialogManager::closing() &&
           SceneController::lock_count == 0;
  }
  static std::string DialogMessage() { return DialogManager::text_DialogMessage->text(); }
  static std::string DialogTitle() { return DialogManager::text_DialogTitle->text(); }
  static void WaitDialog(float limit = 5) {
    for (int i = 0; i < static_cast<int>(limit / kDt) && !DialogOpen(); ++i) Frames(1);
  }

  void Screenshot(const std::string& name) {
    const auto png = std::filesystem::path(JEWELKIN_BINARY_DIR) / ("collection-" + name + ".png");
    ASSERT_TRUE(engine::UISystem::Screenshot(png)) << png;
  }
};

}  // namespace jewelkin::testing
