#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "tests/game/PresentationFixture.h"

namespace jewelkin::testing {

// The real "Battle" scene over scene control and the dialog queue, with the packaged catalogue,
// templates and sprites; "Adventure" and "Quest" are small stand-in scenes. Input goes through
// the event system as a player's taps.
class BattlePlayFixture : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    // The packaged resources, not the game-state fixture's stand-ins.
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
    // The packaged first-scene objects stand in code (as scene control's tests have them); the
    // dialog is the packaged "Dialog" scene.
    BuildFirstScene();
    WriteScene("Adventure");
    WriteScene("Quest");
    SceneController::Initialize(fader, effect, light, tips, "Adventure", "Dialog");
    Seconds(1.5f);
    ASSERT_TRUE(engine::SceneManager::IsLoaded("Adventure"));
  }
  void TearDown() override { PresentationFixture::TearDown(); }

  // An own monster of the roster at a level, put into the party.
  static std::shared_ptr<Monster> Member(int32_t id, int32_t level) {
    GameStatus::SetMonsterLevel(id, level);
    const std::shared_ptr<Monster> m = GameStatus::monsters().at(static_cast<size_t>(id));
    m->card().Initialize();
    BattleStatus::AddAllyNoMessage(m);
    return m;
  }
  static void Opponents(const std::vector<std::pair<int32_t, int32_t>>& id_levels) {
    BattleStatus::enemies.clear();
    for (const auto& [id, level] : id_levels)
      BattleStatus::enemies.push_back(std::make_shared<Monster>(id, level, Camp::Enemy));
  }

  static Battle* Script() {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas_Battle");
    return canvas ? canvas->GetComponent<Battle>() : nullptr;
  }
  // The tips panel (hidden objects are not found by name).
  static engine::GameObject* Tips() {
    Battle* battle = Script();
    return battle ? battle->game_object_Panel_Tips.get() : nullptr;
  }
  static bool DialogOpen() {
    return DialogManager::dialog_waiting && !DialogManager::closing() &&
           SceneController::lock_count == 0;
  }
  static std::string DialogTitle() { return DialogManager::text_DialogTitle->text(); }
  static std::string DialogMessage() { return DialogManager::text_DialogMessage->text(); }

  // Plays the fight as a player would: whenever the tips ask for a member, taps the first one
  // still standing. Stops at the first dialog or after `limit` seconds.
  void Fight(float limit = 180) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (DialogOpen()) return;
      engine::GameObject* tips = Tips();
      if (tips && tips->activeSelf() && SceneController::lock_count == 0) {
        for (const auto& m : BattleStatus::allies)
          if (!m->is_dead()) {
            Tap(m->panel().game_object());
            break;
          }
      }
      Frames(1);
    }
  }

  // Closes every dialog by tapping its close button, noting the titles in order, until the
  // queue is empty and the scene has changed back to `destination`.
  // With `pictures`, each dialog is saved as a screenshot once its light has faded.
  std::vector<std::string> CloseDialogsUntil(const std::string& destination,
                                             const std::string& pictures = "", float limit = 60) {
    std::vector<std::string> titles;
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (DialogOpen()) {
        if (!pictures.empty()) {
          Seconds(1);
          Screenshot(pictures + "-" + std::to_string(titles.size()));
        }
        titles.push_back(DialogTitle());
        messages.push_back(DialogMessage());
        Tap(engine::GameObject::Find("Button_Close"));
        continue;
      }
      if (!DialogManager::dialog_waiting && DialogManager::dialogs.empty() &&
          engine::SceneManager::IsLoaded(destination) &&
          !engine::SceneManager::IsLoaded("Battle") && SceneController::lock_count == 0)
        break;
      Frames(1);
    }
    return titles;
  }

  void Screenshot(const std::string& name) {
    const auto png = std::filesystem::path(JEWELKIN_BINARY_DIR) / ("battle-" + name + ".png");
    ASSERT_TRUE(engine::UISystem::Screenshot(png)) << png;
  }

  // A cheering friend's hops, from its places frame by frame: the seconds between its returns
  // to where a hop starts (farthest right and lowest), and the height of its hops.
  struct Hops {
    std::vector<float> periods;
    float height = 0;
  };
  static Hops HopsOf(const std::vector<engine::Vec3>& spot) {
    Hops hops;
    if (spot.empty()) return hops;
    float right = spot[0].x, low = spot[0].y, high = spot[0].y;
    for (const engine::Vec3& p : spot) {
      right = std::max(right, p.x);
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
    hops.height = high - low;
    int last = -1;
    bool home = true;  // a return counts once it has left; the first frame may be on it already
    for (size_t i = 0; i < spot.size(); ++i) {
      const bool at = spot[i].x > right - 0.5f && spot[i].y < low + 0.5f;
      if (at && !home) {
        if (last >= 0) hops.periods.push_back(static_cast<float>(static_cast<int>(i) - last) * kDt);
        last = static_cast<int>(i);
      }
      home = at;
    }
    return hops;
  }

  std::vector<std::string> messages;
};

}  // namespace jewelkin::testing
