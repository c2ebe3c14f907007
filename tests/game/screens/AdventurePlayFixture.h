#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/battle/CollectionScreen.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/screens/Adventure.h"
#include "game/screens/AdventureRules.h"
#include "game/state/GameStatus.h"
#include "tests/game/PresentationFixture.h"

namespace jewelkin::testing {

// The collection screen as the map reaches it: counts what it is asked to do.
class RecordingCollection : public engine::Component, public CollectionScreen {
 public:
  void Fade(bool fade_in) override { fades.push_back(fade_in); }
  void UpdateCollection() override { ++collection_updates; }
  void UpdateMemberList() override { ++member_list_updates; }
  std::vector<bool> fades;
  int collection_updates = 0;
  int member_list_updates = 0;
};

// The packaged "Adventure" and "Dialog" scenes over scene control, with the packaged catalogue,
// sprites and templates; "MainMenu" (and "Boss" when a test writes it) are small stand-ins, and
// every other scene is missing. The collection screen is a recording stand-in.
class AdventurePlayFixture : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    namespace fs = std::filesystem;
    const fs::path packaged(JEWELKIN_SOURCE_ASSETS);
    for (const char* dir : {"Sprites", "Text", "Templates", "EmojiData"}) {
      fs::remove_all(assets.path / dir);
      fs::create_directory_symlink(packaged / dir, assets.path / dir);
    }
    fs::create_directories(assets.path / "Scenes");
    for (const char* scene : {SceneName::Adventure, SceneName::Dialog})
      fs::create_symlink(packaged / "Scenes" / (std::string(scene) + ".json"),
                         assets.path / "Scenes" / (std::string(scene) + ".json"));
    WriteScene(SceneName::MainMenu);
    ResourceManager::ResetForTests();
    ResourceManager::ReadResources();
    ResourceManager::ReadMonsters();
    ASSERT_FALSE(engine::App::quitRequested()) << Joined();
    GameStatus::LoadUserStatus();
    BattleStatus::ResetForTests();
    GameStatus::status.Register(&header);
    collection = engine::GameObject::Create("Collection")->AddComponent<RecordingCollection>();
    BattleStatus::collection.Register(collection);
    BuildFirstScene();
    SceneController::Initialize(fader, effect, light, tips, SceneName::MainMenu, SceneName::Dialog);
    Seconds(1.5f);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::MainMenu));
  }
  void TearDown() override {
    BattleStatus::ResetForTests();
    GameStatus::status = nullptr;
    PresentationFixture::TearDown();
  }

  // Opens the map from the main menu at a chapter and waits until its first crossing is free.
  void OpenMap(int32_t chapter, int32_t world = 1) {
    GameStatus::user_status->set_world_number(world);
    GameStatus::user_status->set_chapter_number(chapter);
    header.messages.clear();
    const std::string from = engine::SceneManager::IsLoaded(SceneName::Adventure)
                                 ? SceneName::Adventure
                                 : SceneName::MainMenu;
    SceneController::ChangeScene(SceneName::Adventure, from);
    for (int i = 0; i < 300 && !(Map() && SceneController::lock_count == 0); ++i) Frames(1);
    ASSERT_NE(Map(), nullptr) << Joined();
    ASSERT_EQ(SceneController::lock_count, 0);
  }

  static Adventure* Map() {
    if (!engine::SceneManager::IsLoaded(SceneName::Adventure)) return nullptr;
    engine::GameObject* canvas = engine::GameObject::Find("Canvas_Adventure");
    return canvas ? canvas->GetComponent<Adventure>() : nullptr;
  }
  static bool Shown(engine::GameObject* o) { return o && o->activeInHierarchy(); }

  // What one crossing shows: its open routes ("L", "S", "R"), the hint given and the keys held.
  struct CrossingSeen {
    std::string routes;
    std::string hint;
    int32_t silver_keys = 0;
    bool operator==(const CrossingSeen&) const = default;
    friend void PrintTo(const CrossingSeen& c, std::ostream* os) {
      *os << "{" << c.routes << ", \"" << c.hint << "\", keys " << c.silver_keys << "}";
    }
  };
  CrossingSeen Seen() const {
    Adventure* map = Map();
    CrossingSeen c;
    if (Shown(map->game_object_ButtonTurnLeft)) c.routes += "L";
    if (Shown(map->game_object_ButtonStraight)) c.routes += "S";
    if (Shown(map->game_object_ButtonTurnRight)) c.routes += "R";
    // The hint, not the save notice of a found key.
    for (const std::string& m : header.messages)
      if (m != kSavedNotice) c.hint = m;
    c.silver_keys = GameStatus::user_status->keys()[1];
    return c;
  }

  // The route button for `choice` ('L', 'S' or 'R'), or the first open one when it is closed.
  static engine::GameObject* Route(char choice) {
    Adventure* map = Map();
    engine::GameObject* wanted = choice == 'L'   ? map->game_object_ButtonTurnLeft
                                 : choice == 'R' ? map->game_object_ButtonTurnRight
                                                 : map->game_object_ButtonStraight;
    if (Shown(wanted)) return wanted;
    for (engine::GameObject* o : {map->game_object_ButtonStraight, map->game_object_ButtonTurnLeft,
                                  map->game_object_ButtonTurnRight})
      if (Shown(o)) return o;
    return nullptr;
  }

  // Taps one route and runs frames until the next crossing is built and its buttons are back, an
  // encounter has left the map or the boss approach has begun (a found key's dialog may be open).
  // Returns false when the step met monsters or the boss.
  bool Walk(char choice) {
    Adventure* map = Map();
    const int32_t before = map->crossings();
    header.messages.clear();
    Tap(Route(choice));
    for (int i = 0; i < 600; ++i) {
      Adventure* now = Map();
      if (!now || !Shown(now->game_object_PanelAdventure)) return false;
      if (now->crossings() > before && SceneController::lock_count == 0 &&
          now->rect_transform_AdventureUI->localScale().x == 1)
        return true;
      Frames(1);
    }
    ADD_FAILURE() << "the step never ended";
    return false;
  }
  static bool DialogWaiting() {
    return DialogManager::dialog_waiting || !DialogManager::dialogs.empty();
  }

  // Closes every dialog as a player would, keeping their titles.
  std::vector<std::string> CloseDialogs(float limit = 20) {
    std::vector<std::string> titles;
    for (int i = 0; i < static_cast<int>(limit / kDt) && DialogWaiting(); ++i) {
      if (DialogManager::dialog_waiting && !DialogManager::closing() &&
          SceneController::lock_count == 0) {
        titles.push_back(DialogManager::text_DialogTitle->text());
        Tap(engine::GameObject::Find("Button_Close"));
        continue;
      }
      Frames(1);
    }
    return titles;
  }

  // The crossings of a walk by `choices` from the map's opening, with how it ended: "walking"
  // when the choices ran out first, "met" at an encounter.
  std::vector<CrossingSeen> WalkAll(const std::string& choices, std::string& end) {
    std::vector<CrossingSeen> seen{Seen()};
    end = "walking";
    for (char c : choices) {
      if (!Walk(c)) {
        end = "met";
        break;
      }
      seen.push_back(Seen());
      CloseDialogs();
    }
    return seen;
  }

  void Screenshot(const std::string& name) {
    const auto png = std::filesystem::path(JEWELKIN_BINARY_DIR) / ("adventure-" + name + ".png");
    ASSERT_TRUE(engine::UISystem::Screenshot(png)) << png;
  }

  RecordingCollection* collection = nullptr;
  static constexpr const char* kSavedNotice = "saved.\nセーブしました";
};

}  // namespace jewelkin::testing
