// The flashing the player sees in the brightest moments of the game, counted from a capture of
// every frame: a battle with plain and heavy hits, its rewards with a level-up, a boss's entry
// and a box opening. With reduced flashing no second of them may hold more than three flashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/audio/Sounds.h"
#include "game/base/SceneNames.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/Options.h"
#include "game/presentation/SceneController.h"
#include "game/screens/Adventure.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"
#include "tests/engine/TempDir.h"
#include "tests/game/FlashMeter.h"

namespace jewelkin::testing {
namespace {

struct Measured {
  FlashMeter::Count count;
  int frames = 0;
  std::vector<std::string> sounds;
};

// How a capture is played: with the option or without it, on a phone held upright or sideways.
struct Setting {
  bool reduced_flashing = false;
  bool landscape = false;
};

// The game as its binary starts it (the packaged first scene, the title screen), with the
// silent sound backend so a test can tell what happened on screen.
class FlashingScenesTest : public ::testing::TestWithParam<Setting> {
 protected:
  TempDir data;
  engine::RenderBackend backend;
  FlashMeter meter;
  static constexpr float kDt = engine::Engine::kFixedStep;
  static bool reduced() { return GetParam().reduced_flashing; }
  static bool landscape() { return GetParam().landscape; }

  void SetUp() override {
    engine::ResetAllForTests();
    engine::Prefs::Open(data.path);
    engine::Clock::SetFixed({2026, 12, 23, 14, 20, 0, 0});
    engine::Random::InitState(20261223);
    if (landscape())
      engine::App::SetScreenSize({960, 540});
    else
      engine::App::SetScreenSize({540, 960});
    backend.Open(engine::RenderBackend::Mode::None);
    engine::UISystem::Install(&backend);
    ASSERT_TRUE(engine::Audio::Open(engine::Audio::Backend::Null, Sound::Catalogue()));
    Options o;
    o.reduced_flashing = reduced();
    ASSERT_TRUE(Options::Set(o));
    engine::SceneManager::LoadSceneAsync(SceneName::First);
    Seconds(2.0f);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::Login));
    ASSERT_TRUE(GameStatus::user_status);
    ASSERT_EQ(SceneController::lock_count, 0);
    engine::Audio::TakePlayed();
  }
  void TearDown() override {
    engine::UISystem::Uninstall();
    engine::ResetAllForTests();
    backend.Close();
  }

  // One frame of the game, captured.
  void Frame() {
    engine::Engine::Step(kDt);
    meter.Capture();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(kDt);
  }
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
  void Tap(engine::GameObject* o) {
    ASSERT_NE(o, nullptr);
    engine::Vec2 c;
    ASSERT_TRUE(engine::UISystem::ScreenCenterOf(o->transform(), c));
    engine::EventSystem::PointerDown(0, c);
    Frame();
    engine::EventSystem::PointerUp(0, c);
    Frame();
  }
  static bool DialogOpen() {
    return DialogManager::dialog_waiting && !DialogManager::closing() &&
           SceneController::lock_count == 0;
  }
  Measured Result() {
    Measured m;
    m.count = meter.Measure();
    m.frames = meter.frames();
    for (const auto& p : engine::Audio::TakePlayed()) m.sounds.push_back(p.name);
    meter.Clear();
    return m;
  }
  static bool Played(const Measured& m, const char* sound) {
    return std::find(m.sounds.begin(), m.sounds.end(), sound) != m.sounds.end();
  }
  // Prints the count; with reduced flashing, no second may hold more than three flashes of
  // either kind, neither in any square nor over the whole screen.
  void Check(const char* scene, const Measured& m) {
    std::printf(
        "%s, reduced flashing %s%s: at most %d flashes in a second (square at %s), %d over "
        "the whole screen, %d red, %d frames\n",
        scene, reduced() ? "on" : "off", landscape() ? ", landscape" : "", m.count.most,
        m.count.where.c_str(), m.count.whole_screen, m.count.red, m.frames);
    if (!reduced()) return;
    EXPECT_LE(m.count.most, 3) << scene << ", square at " << m.count.where << ": "
                               << FlashMeter::Count::Describe(m.count.changes);
    EXPECT_LE(m.count.whole_screen, 3) << scene;
    EXPECT_LE(m.count.red, 3) << scene << ", red in the square at " << m.count.red_where << ": "
                              << FlashMeter::Count::Describe(m.count.red_changes);
  }

  // Taps each dialog's close button as soon as it can be answered (the quickest a player can
  // go), noting the titles, until none is open or waiting and `scene` is on show.
  std::vector<std::string> CloseDialogsUntil(const char* scene, float limit = 60) {
    std::vector<std::string> titles;
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (DialogOpen()) {
        titles.push_back(DialogManager::text_DialogTitle->text());
        Tap(engine::GameObject::Find("Button_Close"));
        continue;
      }
      if (!DialogManager::dialog_waiting && DialogManager::dialogs.empty() &&
          engine::SceneManager::IsLoaded(scene) && SceneController::lock_count == 0)
        break;
      Frame();
    }
    return titles;
  }
  void CaptureSeconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) Frame();
  }

  static void Party(const std::vector<std::pair<int32_t, int32_t>>& members) {
    BattleStatus::allies.clear();
    for (const auto& [id, level] : members) {
      GameStatus::SetMonsterLevel(id, level);
      const std::shared_ptr<Monster> m = GameStatus::monsters().at(static_cast<size_t>(id));
      m->card().Initialize();
      BattleStatus::AddAllyNoMessage(m);
    }
  }
};

// A battle from the scene change to its result; then the rewards, closed as soon as each can
// be answered (the quickest a player can go), until the map is back.
TEST_P(FlashingScenesTest, BattleAndItsRewards) {
  Party({{0, 4}, {1, 4}, {8, 4}});
  // Opponents the player owns already: their jewels raise levels.
  GameStatus::SetMonsterLevel(2, 1);
  GameStatus::SetMonsterLevel(3, 1);
  BattleStatus::enemies.clear();
  for (const auto& [id, level] : std::vector<std::pair<int32_t, int32_t>>{{2, 3}, {3, 3}, {4, 4}})
    BattleStatus::enemies.push_back(std::make_shared<Monster>(id, level, Camp::Enemy));
  SceneController::ChangeScene(SceneName::Battle, SceneName::Login);
  for (int i = 0; i < static_cast<int>(180 / kDt) && !DialogOpen(); ++i) {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas_Battle");
    Battle* battle = canvas ? canvas->GetComponent<Battle>() : nullptr;
    engine::GameObject* tips = battle ? battle->game_object_Panel_Tips.get() : nullptr;
    if (tips && tips->activeSelf() && SceneController::lock_count == 0) {
      for (const auto& m : BattleStatus::allies)
        if (!m->is_dead()) {
          Tap(m->panel().game_object());
          break;
        }
    }
    Frame();
  }
  ASSERT_TRUE(DialogOpen());
  const Measured battle = Result();
  Check("battle", battle);
  // At full strength the hit flashes (a picture blinking black five times in a quarter of a
  // second) are more than three a second: the counter sees them.
  if (!reduced()) {
    EXPECT_GT(battle.count.most, 3);
  }
  EXPECT_TRUE(Played(battle, Sound::Hit));
  EXPECT_TRUE(Played(battle, Sound::Critical));

  const std::vector<std::string> titles = CloseDialogsUntil(SceneName::Adventure);
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::Adventure));
  const Measured rewards = Result();
  Check("rewards with level-ups", rewards);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "↑ UP!"), titles.end());
  EXPECT_TRUE(Played(rewards, Sound::LevelUp));
}

// The boss comes in: the goal chapter's last steps on the map, the warlock's warning over the
// shaking map (read for a second and a half), then the boss scene: its sound, the shaking
// background, the picture growing for five seconds, the first friends and their first blows.
TEST_P(FlashingScenesTest, BossEntry) {
  UserStatus& record = *GameStatus::user_status;
  record.set_world_number(1);
  record.set_chapter_number(16);
  SceneController::ChangeScene(SceneName::Adventure, SceneName::Login);
  Seconds(1.5f);
  auto map = [] {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas_Adventure");
    return canvas ? canvas->GetComponent<Adventure>() : nullptr;
  };
  ASSERT_NE(map(), nullptr);
  ASSERT_EQ(SceneController::lock_count, 0);
  for (int i = 0; i < static_cast<int>(60 / kDt); ++i) {
    if (DialogOpen()) {
      if (DialogManager::text_DialogTitle->text() == "Caution!") break;
      Tap(engine::GameObject::Find("Button_Close"));
      continue;
    }
    Adventure* m = map();
    if (m && SceneController::lock_count == 0 &&
        m->game_object_PanelAdventure->activeInHierarchy() &&
        m->rect_transform_AdventureUI->localScale().x == 1) {
      for (engine::GameObject* route :
           {m->game_object_ButtonStraight, m->game_object_ButtonTurnLeft,
            m->game_object_ButtonTurnRight})
        if (route && route->activeInHierarchy()) {
          Tap(route);
          break;
        }
    }
    Frame();
  }
  ASSERT_TRUE(DialogOpen());
  ASSERT_EQ(DialogManager::text_DialogTitle->text(), "Caution!");
  CaptureSeconds(1.5f);
  Tap(engine::GameObject::Find("Button_Close"));
  for (int i = 0; i < static_cast<int>(5 / kDt) && !engine::SceneManager::IsLoaded(SceneName::Boss);
       ++i)
    Frame();
  ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::Boss));
  CaptureSeconds(8);
  const Measured entry = Result();
  Check("boss entry", entry);
  EXPECT_TRUE(Played(entry, Sound::BossArrival));
}

// A boss already beaten in earlier tries falls once it has grown: the white light, the shake,
// its picture pulsing while it flattens, until the victory dialog.
TEST_P(FlashingScenesTest, BossFall) {
  UserStatus& record = *GameStatus::user_status;
  record.set_world_number(8);
  record.set_chapter_number(200);
  record.set_boss_damage(INT32_MAX);
  SceneController::ChangeScene(SceneName::Boss, SceneName::Login);
  for (int i = 0; i < static_cast<int>(20 / kDt) && !DialogOpen(); ++i) Frame();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogManager::text_DialogTitle->text(), "Congratulations!");
  const Measured fall = Result();
  Check("boss fall", fall);
  EXPECT_TRUE(Played(fall, Sound::Victory));
}

// The free box of the box room: its light, the lid, the jewel's card.
TEST_P(FlashingScenesTest, BoxOpening) {
  SceneController::ChangeScene(SceneName::BoxRoom, SceneName::Login);
  Seconds(1.2f);
  ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::BoxRoom));
  ASSERT_EQ(SceneController::lock_count, 0);
  engine::Audio::TakePlayed();
  Tap(engine::GameObject::Find("Button_BronzeBox"));
  for (int i = 0; i < static_cast<int>(10 / kDt) && !DialogOpen(); ++i) Frame();
  ASSERT_TRUE(DialogOpen());
  const std::vector<std::string> titles = CloseDialogsUntil(SceneName::BoxRoom);
  CaptureSeconds(1);
  const Measured box = Result();
  Check("box opening", box);
  EXPECT_TRUE(Played(box, Sound::BoxOpen));
  EXPECT_FALSE(titles.empty());
}

// The menu (its daily bonus: a light and a dialog, then the hints pulsing on its buttons) and the
// skill screen with every rank-up on offer pulsing.
TEST_P(FlashingScenesTest, MenuAndSkillScreen) {
  GameStatus::user_status->experience_point() = {100000, 100000, 100000, 100000, 100000, 1000000};
  SceneController::ChangeScene(SceneName::MainMenu, SceneName::Login);
  CaptureSeconds(2);
  CloseDialogsUntil(SceneName::MainMenu, 10);
  CaptureSeconds(5);
  const Measured menu = Result();
  Check("main menu", menu);
  EXPECT_TRUE(Played(menu, Sound::DialogOpen));

  SceneController::ChangeScene(SceneName::Skill, SceneName::MainMenu);
  CaptureSeconds(7);
  ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::Skill));
  Check("skill screen", Result());
}

// Without the option upright only (the counts for comparison, and the proof that the hit
// flashes are seen); with it both ways, as the screens lay themselves out anew sideways.
INSTANTIATE_TEST_SUITE_P(ReducedFlashing, FlashingScenesTest,
                         ::testing::Values(Setting{false, false}, Setting{true, false},
                                           Setting{true, true}),
                         [](const ::testing::TestParamInfo<Setting>& p) {
                           return std::string(p.param.reduced_flashing ? "On" : "Off") +
                                  (p.param.landscape ? "Landscape" : "");
                         });

}  // namespace
}  // namespace jewelkin::testing
