#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/audio/Sounds.h"
#include "game/battle/Boss.h"
#include "game/battle/BossMonster.h"
#include "game/battle/BossRush.h"
#include "game/state/CompressionManager.h"
#include "tests/game/battle/BattlePlayFixture.h"

namespace jewelkin {
namespace {

using testing::BattlePlayFixture;

class BossPlayTest : public BattlePlayFixture {
 protected:
  void SetUp() override {
    BattlePlayFixture::SetUp();
    WriteScene("MainMenu");
    record().set_world_number(1);
    record().set_chapter_number(16);
  }

  static UserStatus& record() { return *GameStatus::user_status; }

  // The record as stored in the preference store, decoded.
  static nlohmann::json Stored() {
    const auto stored = engine::Prefs::GetString(UserStatus::KEY);
    if (!stored) return nullptr;
    return nlohmann::json::parse(CompressionManager::DecompressString(*stored));
  }

  // Own monsters of the roster at a level (not put into any party).
  static void Own(std::initializer_list<int32_t> ids, int32_t level) {
    for (int32_t id : ids) GameStatus::SetMonsterLevel(id, level);
  }

  template <typename T>
  T* Open(const char* scene, const char* canvas, const char* from = "Adventure") {
    // Returns in the frame the scene has started.
    SceneController::ChangeScene(scene, from);
    for (int i = 0; i < 120 && !engine::SceneManager::IsLoaded(scene); ++i) Frames(1);
    EXPECT_TRUE(engine::SceneManager::IsLoaded(scene));
    engine::GameObject* root = engine::GameObject::Find(canvas);
    return root ? root->GetComponent<T>() : nullptr;
  }
  Boss* OpenBoss() { return Open<Boss>("Boss", "Canvas_Boss"); }
  BossRush* OpenRush() { return Open<BossRush>("BossRush", "Canvas_BossRush", "MainMenu"); }

  // Opens the boss battle with the sounds on and plays it to its first dialog: the boss's
  // arrival sounds before any blow, then `ending`, and `other` never.
  void ExpectArrivalThen(const char* ending, const char* other) {
    ASSERT_TRUE(engine::Audio::Open(engine::Audio::Backend::Null, Sound::Catalogue()));
    engine::Audio::TakePlayed();
    ASSERT_NE(OpenBoss(), nullptr);
    UntilDialog();
    ASSERT_TRUE(DialogOpen());
    std::vector<std::string> played;
    for (const auto& p : engine::Audio::TakePlayed())
      if (p.kind == "effect") played.push_back(p.name);
    const auto at = [&](const char* name) {
      return std::find(played.begin(), played.end(), name) - played.begin();
    };
    const auto count = static_cast<std::ptrdiff_t>(played.size());
    EXPECT_LT(at(Sound::BossArrival), count) << ::testing::PrintToString(played);
    EXPECT_LT(at(Sound::BossArrival), std::min(at(Sound::Hit), at(Sound::Critical)));
    EXPECT_LT(at(ending), count) << ::testing::PrintToString(played);
    EXPECT_EQ(at(other), count);
    engine::Audio::Close();
  }

  // Frames until a dialog is open, at most `limit` seconds; the game time it took.
  float UntilDialog(float limit = 240) {
    int i = 0;
    for (; i < static_cast<int>(limit / kDt) && !DialogOpen(); ++i) Frames(1);
    return static_cast<float>(i) * kDt;
  }

  // Closes every dialog (noting titles and messages) until `destination` is the scene on show.
  std::vector<std::string> CloseUntil(const std::string& destination, const char* leaving,
                                      float limit = 120) {
    std::vector<std::string> titles;
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (DialogOpen()) {
        titles.push_back(DialogTitle());
        messages.push_back(DialogMessage());
        Tap(engine::GameObject::Find("Button_Close"));
        continue;
      }
      if (!DialogManager::dialog_waiting && DialogManager::dialogs.empty() &&
          engine::SceneManager::IsLoaded(destination) && !engine::SceneManager::IsLoaded(leaving) &&
          SceneController::lock_count == 0)
        break;
      Frames(1);
    }
    EXPECT_TRUE(engine::SceneManager::IsLoaded(destination));
    EXPECT_FALSE(engine::SceneManager::IsLoaded(leaving));
    return titles;
  }
};

// ---- The boss's values ----

TEST_F(BossPlayTest, BossValuesComeFromTheWorldAndTheRecord) {
  const size_t names = ResourceManager::boss_e_names.size();
  ASSERT_GE(names, 2u);
  struct Case {
    int32_t world, chapter, boss_damage;
    int32_t level, stat, vitality, starting;
  };
  const Case cases[] = {
      {1, 16, 0, 16, 32, 2048, 2048},     // world 1 at its goal chapter
      {1, 16, 500, 16, 32, 2048, 1548},   // damage of earlier tries stays dealt
      {1, 16, -300, 16, 32, 2048, 2048},  // an edited negative damage heals nothing
      {1, 16, 5000, 16, 32, 2048, 0},     // more damage than vitality: beaten at once
      {15, 10, 0, 10, 20, 10240, 10240},  // factor 15 x 64 + 64 = 1024
      {16, 10, 0, 10, 20, 39680, 39680},  // from world 16 on the factor is 3968
      {20, 1000000, 0, 1000000, 2000000, INT_MAX, INT_MAX},  // held at the 32-bit limit
  };
  for (const Case& c : cases) {
    record().set_world_number(c.world);
    record().set_chapter_number(c.chapter);
    record().set_boss_damage(c.boss_damage);
    const BossMonster boss;
    SCOPED_TRACE("world " + std::to_string(c.world) + " bd " + std::to_string(c.boss_damage));
    EXPECT_EQ(boss.level(), c.level);
    EXPECT_EQ(boss.attack(), c.stat);
    EXPECT_EQ(boss.defense(), c.stat);
    EXPECT_EQ(boss.speed(), c.stat);
    // And it fights with them.
    EXPECT_EQ(boss.current_attack, c.stat);
    EXPECT_EQ(boss.current_defense, c.stat);
    EXPECT_EQ(boss.current_speed, c.stat);
    EXPECT_EQ(boss.vitality(), c.vitality);
    EXPECT_EQ(boss.current_vitality, c.starting);
    EXPECT_EQ(boss.is_dead(), c.starting == 0);
    EXPECT_EQ(boss.rarity(), 7u);
    EXPECT_EQ(boss.element(), Element::Void);
    EXPECT_EQ(boss.max_level(), c.level);
    EXPECT_EQ(boss.e_name(),
              ResourceManager::boss_e_names[static_cast<size_t>(c.world - 1) % names]);
  }
  // A world of 0 or less (an edited record) still names a boss: the non-negative remainder.
  record().set_world_number(0);
  EXPECT_EQ(BossMonster().id(), static_cast<int32_t>(names - 1));
  record().set_world_number(-static_cast<int32_t>(names));
  EXPECT_EQ(BossMonster().id(), static_cast<int32_t>(names - 1));

  // The rush's stage 5 is world 6 at its goal chapter 136; stage 3 is the final boss of world 4.
  const BossMonster sixth(5);
  EXPECT_EQ(sixth.world, 6);
  EXPECT_EQ(sixth.id(), static_cast<int32_t>(5 % names));
  EXPECT_EQ(sixth.level(), 136);
  const FinalBossMonster fourth(3);
  EXPECT_EQ(fourth.level(), 100);
  EXPECT_EQ(fourth.vitality(), 32000);
  EXPECT_EQ(fourth.current_vitality, 32000);
  EXPECT_EQ(fourth.sprite(), ResourceManager::sprite_FinalWarlock);
  EXPECT_NE(fourth.sprite(), BossMonster(0).sprite());

  EXPECT_EQ(BossMonster::DefeatXP(16), 20480u);
  EXPECT_EQ(BossMonster::DefeatXP(INT_MAX), UINT64_MAX);
  EXPECT_EQ(BossMonster::NextWorld(INT_MAX), INT_MAX);
}

TEST_F(BossPlayTest, TapsOnTheBossDealZeroToTheWorldNumber) {
  record().set_world_number(3);
  record().set_chapter_number(64);
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  BossMonster& warlock = *boss->boss_monster;
  EXPECT_EQ(warlock.boss_entity().max_damage(), 4);
  // Half grown and nobody on the field yet: only taps deal damage.
  Seconds(3.2f);
  engine::GameObject* picture = warlock.entity().image_Monster()->gameObject();
  std::vector<int32_t> seen(4, 0);
  for (int i = 0; i < 50; ++i) {
    const int32_t before = warlock.current_vitality;
    Tap(picture);
    const int32_t d = before - warlock.current_vitality;
    ASSERT_GE(d, 0);
    ASSERT_LE(d, 3);
    ++seen[static_cast<size_t>(d)];
  }
  EXPECT_EQ(boss->monster_AllyFighter, nullptr);
  for (int32_t d = 0; d <= 3; ++d) EXPECT_GT(seen[static_cast<size_t>(d)], 0) << d;
}

// ---- The boss battle ----

TEST_F(BossPlayTest, FriendsComeInOrderWithBandsOfTheirRarityThenTheOwnMonsters) {
  record().friend_level() = {3, 4, 5};
  Own({7, 2, 30}, 1);
  GameStatus::SetMonsterLevel(2, 9);
  GameStatus::SetMonsterLevel(30, 4);
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  for (size_t n = 0; n < 3; ++n) {
    for (const auto& m : boss->monsters_Allies[n]) {
      EXPECT_EQ(m->rarity(), n + 1);
      EXPECT_EQ(m->level(), record().friend_level()[n]);
      EXPECT_EQ(m->camp, Camp::Ally);
    }
    EXPECT_FALSE(boss->monsters_Allies[n].empty()) << n;  // a quarter of many species
  }
  // Weakest first, ties in roster order.
  std::vector<int32_t> own;
  for (const auto& m : boss->monsters_Allies[3]) own.push_back(m->id());
  EXPECT_EQ(own, (std::vector<int32_t>{7, 30, 2}));

  // While the boss grows nobody comes; then the friends, each announced as it arrives.
  header.messages.clear();
  Seconds(4.5f);
  EXPECT_EQ(boss->friend_number, -1);
  EXPECT_EQ(boss->monster_AllyFighter, nullptr);
  std::vector<int32_t> order;
  for (int i = 0; i < static_cast<int>(200 / kDt) && !DialogOpen(); ++i) {
    Frames(1);
    if (order.empty() || order.back() != boss->friend_number) order.push_back(boss->friend_number);
    if (const auto& f = boss->monster_AllyFighter) {
      const size_t n = static_cast<size_t>(boss->friend_number);
      const auto& band = boss->monsters_Allies[n];
      EXPECT_NE(std::find(band.begin(), band.end(), f), band.end());
    }
  }
  EXPECT_EQ(order, (std::vector<int32_t>{-1, 0, 1, 2, 3}));
  std::vector<std::string> help;
  for (const std::string& m : header.messages)
    if (m.find("came to help you!") != std::string::npos) help.push_back(m);
  EXPECT_EQ(help, (std::vector<std::string>(ResourceManager::friend_help_message.begin(),
                                            ResourceManager::friend_help_message.end())));
}

TEST_F(BossPlayTest, AWonBossBattleOpensTheNextWorldAndIsStoredAtOnce) {
  Own({0, 1, 8}, 60);
  record().rank() = {60, 60, 60, 60, 60};
  record().set_boss_damage(2000);
  record().set_tutorial_flag(6);
  const int32_t gold = record().keys()[0];
  const uint64_t pool = record().experience_point()[5];
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->boss_monster->current_vitality, 48);
  UntilDialog();
  ASSERT_TRUE(DialogOpen());
  // Stored under the first dialog already: closing the game over it keeps the won world.
  EXPECT_EQ(Stored()["wn"], 2);
  EXPECT_EQ(Stored()["wc"], 1);
  const std::vector<std::string> titles = CloseUntil("Adventure", "Boss");
  EXPECT_EQ(titles, (std::vector<std::string>{"Congratulations!", "You Won!", "Gold Key"}));
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], "The Warlock " + ResourceManager::boss_e_names[0] +
                             "\nfinally fell down heavily!\n\n魔王" +
                             ResourceManager::boss_j_names[0] + "が、\nついに激しく倒れ伏した！");
  EXPECT_EQ(messages[1], "Earned XP / 獲得XP\n\n20,480 XP");
  EXPECT_EQ(record().world_number(), 2);
  EXPECT_EQ(record().chapter_number(), 17);
  EXPECT_EQ(record().boss_damage(), 0);
  EXPECT_EQ(record().win_count(), 1);
  EXPECT_EQ(record().keys()[0], gold + 1);
  EXPECT_EQ(record().experience_point()[5], pool + 20480);
  EXPECT_EQ(record().tutorial_flag(), 6);  // not a final world: no ending
  EXPECT_EQ(SceneController::lock_count, 0);
  // Stored before the map shows: closing the game there keeps the world.
  const nlohmann::json stored = Stored();
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["wn"], 2);
  EXPECT_EQ(stored["cn"], 17);
  EXPECT_EQ(stored["bd"], 0);
  EXPECT_EQ(stored["ky"][0], gold + 1);
}

TEST_F(BossPlayTest, ALostBossBattleKeepsTheDamageDealt) {
  // No own monsters and weak friends: the friends' bands fall and the battle is lost.
  record().friend_level() = {1, 1, 1};
  record().set_boss_damage(100);
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->boss_monster->current_vitality, 1948);
  // Taps while the boss grows deal this try's own damage.
  Seconds(1.2f);
  for (int i = 0; i < 40; ++i) Tap(boss->boss_monster->entity().image_Monster()->gameObject());
  UntilDialog();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogTitle(), "You Lost...");
  EXPECT_EQ(DialogMessage(), "You managed to escape...\n\nなんとか逃げ切った...");
  const int32_t dealt = boss->boss_monster->vitality() - boss->boss_monster->current_vitality;
  EXPECT_GT(dealt, 100);
  const std::vector<std::string> titles = CloseUntil("Adventure", "Boss");
  EXPECT_EQ(titles, (std::vector<std::string>{"You Lost..."}));
  EXPECT_EQ(record().boss_damage(), dealt);
  EXPECT_EQ(record().lose_count(), 1);
  EXPECT_EQ(record().chapter_number(), 15);
  EXPECT_EQ(record().world_number(), 1);
  EXPECT_EQ(Stored()["bd"], dealt);
}

// The boss's arrival sounds as the fight begins, before any blow; the victory or the defeat
// before the fight's first dialog, and not the other one.
TEST_F(BossPlayTest, AWonBossBattleSoundsTheArrivalThenTheVictory) {
  Own({0, 1, 8}, 60);
  record().rank() = {60, 60, 60, 60, 60};
  record().set_boss_damage(2000);
  ExpectArrivalThen(Sound::Victory, Sound::Defeat);
}

TEST_F(BossPlayTest, ALostBossBattleSoundsTheArrivalThenTheDefeat) {
  record().friend_level() = {1, 1, 1};
  ExpectArrivalThen(Sound::Defeat, Sound::Victory);
}

// A lost rush sounds the defeat before its dialog.
TEST_F(BossPlayTest, ALostBossRushSoundsTheDefeat) {
  Own({0}, 1);
  ASSERT_TRUE(engine::Audio::Open(engine::Audio::Backend::Null, Sound::Catalogue()));
  engine::Audio::TakePlayed();
  ASSERT_NE(OpenRush(), nullptr);
  UntilDialog();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogTitle(), "Finish!");
  std::vector<std::string> played;
  for (const auto& p : engine::Audio::TakePlayed()) played.push_back(p.name);
  EXPECT_NE(std::find(played.begin(), played.end(), Sound::Defeat), played.end())
      << ::testing::PrintToString(played);
  engine::Audio::Close();
}

TEST_F(BossPlayTest, BeatingTheFourthWorldPlaysTheEnding) {
  WriteScene("Narration");
  record().set_world_number(4);
  record().set_chapter_number(100);
  record().set_tutorial_flag(6);
  record().set_boss_damage(32000);
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  // The final boss: its own picture, drawn larger.
  EXPECT_EQ(boss->boss_monster->sprite(), ResourceManager::sprite_FinalWarlock);
  EXPECT_FLOAT_EQ(boss->boss_monster->entity().rect_transform_Anchor()->localScale().x, 1.5f);
  UntilDialog();
  CloseUntil("Narration", "Boss");
  EXPECT_FALSE(engine::SceneManager::IsLoaded("Adventure"));
  EXPECT_EQ(record().tutorial_flag(), 7);
  EXPECT_EQ(record().world_number(), 5);
  EXPECT_EQ(record().chapter_number(), 101);
}

// Where a node stands in the drawing order: the sibling indices from its root down; a later
// path draws over an earlier one, a child over its parent.
std::vector<int> DrawPath(const engine::RectTransform* t) {
  std::vector<int> path;
  for (; t; t = t->parent()) path.insert(path.begin(), t->GetSiblingIndex());
  return path;
}

TEST_F(BossPlayTest, TheFinalBossDrawsUnderItsPanelItsVitalityAndTheBars) {
  record().set_world_number(4);
  record().set_chapter_number(100);
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  BossMonster& warlock = *boss->boss_monster;
  for (const engine::Vec2 screen : {engine::Vec2{540, 960}, engine::Vec2{960, 540}}) {
    engine::App::SetScreenSize(screen);
    Seconds(6);  // grown and spinning, the screen turned
    const std::vector<int> picture = DrawPath(warlock.entity().rect_transform_Monster());
    const engine::RectTransform* card = warlock.panel().rect_transform();
    ASSERT_TRUE(warlock.panel().slider_Vitality);
    EXPECT_GT(DrawPath(card), picture);
    EXPECT_GT(DrawPath(&warlock.panel().slider_Vitality->gameObject()->transform()), picture);
    for (const char* bar : {"Slider_Enemy", "Slider_Ally"}) {
      engine::GameObject* found = engine::GameObject::Find(bar);
      ASSERT_NE(found, nullptr) << bar;
      EXPECT_GT(DrawPath(&found->transform()), picture) << bar;
    }
  }
}

TEST_F(BossPlayTest, ABossBeatenInEarlierTriesFallsOnceItHasGrown) {
  record().set_world_number(8);
  record().set_chapter_number(200);
  record().set_boss_damage(INT_MAX);
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  EXPECT_TRUE(boss->boss_monster->is_dead());
  const float t = UntilDialog();
  EXPECT_GT(t, 5.5f);  // grown, then the 6 s of the fall
  EXPECT_TRUE(boss->boss_monster->boss_entity().fallen());
  // The ending's scene when the game has one; without it the map, never an empty screen.
  const bool narration = engine::Assets::Exists("Scenes/Narration", ".json");
  CloseUntil(narration ? "Narration" : "Adventure", "Boss");
  EXPECT_EQ(record().world_number(), 9);
}

// ---- The boss rush ----

TEST_F(BossPlayTest, ABossRushWithoutMonstersEndsWithNoneAfterFourSeconds) {
  record().set_boss_rush_record(2);
  BossRush* rush = OpenRush();
  ASSERT_NE(rush, nullptr);
  // The boss's 3 s, then the loss's 1 s: the result is asked for.
  int frames = 0;
  for (; frames < 1200 && !DialogManager::dialog_waiting; ++frames) Frames(1);
  EXPECT_NEAR(static_cast<float>(frames) * kDt, 4.0f, 0.15f);  // the queue looks every 0.1 s
  UntilDialog(5);
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogTitle(), "Finish!");
  EXPECT_EQ(DialogMessage(), "The record of this try was 0!\n\n今回の記録は0体でした！");
  const std::vector<std::string> titles = CloseUntil("MainMenu", "BossRush");
  EXPECT_EQ(titles, (std::vector<std::string>{"Finish!"}));
  EXPECT_EQ(record().boss_rush_record(), 2);
  EXPECT_EQ(record().lose_count(), 1);
  EXPECT_EQ(record().win_count(), 0);
}

TEST_F(BossPlayTest, BossRushCountsRecordKeysAndXPForTheBossesBeaten) {
  // Strong enough for the first bosses, not for all of them.
  Own({0, 1, 8, 20, 40}, 90);
  record().rank() = {90, 90, 90, 90, 90};
  record().set_boss_rush_record(1);
  record().set_boss_damage(77);
  const int32_t gold = record().keys()[0];
  const uint64_t pool = record().experience_point()[5];
  const int32_t wins = record().win_count(), losses = record().lose_count();
  BossRush* rush = OpenRush();
  ASSERT_NE(rush, nullptr);
  std::vector<std::string> titles;
  for (int i = 0; i < static_cast<int>(900 / kDt); ++i) {
    if (DialogOpen()) {
      titles.push_back(DialogTitle());
      messages.push_back(DialogMessage());
      if (DialogTitle() == "Finish!") break;
      // A beaten boss of an earlier stage is kept, hidden once it has fallen.
      Tap(engine::GameObject::Find("Button_Close"));
      continue;
    }
    Frames(1);
  }
  ASSERT_FALSE(titles.empty());
  ASSERT_EQ(titles.back(), "Finish!");
  const int32_t n = rush->boss_number;
  ASSERT_GE(n, 2) << "the party should beat more bosses than the stored record";
  const std::string count = std::to_string(n);
  EXPECT_EQ(messages.back(),
            "The record of this try was " + count + "!\n\n今回の記録は" + count + "体でした！");
  // One "New Record!" per boss beyond the old record, each with its gold key.
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "New Record!"), n - 1);
  EXPECT_EQ(record().boss_rush_record(), n);
  EXPECT_EQ(record().keys()[0], gold + (n - 1));
  uint64_t xp = 0;
  for (int32_t w = 1; w <= n; ++w) xp += BossMonster::DefeatXP(GameStatus::GoalChapter(w));
  EXPECT_EQ(record().experience_point()[5], pool + xp);
  EXPECT_EQ(record().win_count(), wins + n);
  EXPECT_EQ(record().lose_count(), losses + 1);
  // The rush moves neither the world, the chapter nor the stored damage.
  EXPECT_EQ(record().world_number(), 1);
  EXPECT_EQ(record().chapter_number(), 16);
  EXPECT_EQ(record().boss_damage(), 77);
  // On the status panel only the last stage's boss still shows its panel.
  int shown = 0;
  engine::RectTransform* panels = rush->rect_transform_BattleStatus.get();
  for (size_t i = 0; i < panels->childCount(); ++i) {
    engine::GameObject* panel = panels->GetChild(i)->gameObject();
    if (panel->name == "BossPanel" && panel->activeSelf()) ++shown;
  }
  EXPECT_EQ(shown, 1);
  // Every stage's boss outlived its stage and finished its fall.
  ASSERT_EQ(rush->bosses().size(), static_cast<size_t>(n + 1));
  for (int32_t k = 0; k < n; ++k) {
    const auto& beaten = rush->bosses()[static_cast<size_t>(k)];
    EXPECT_TRUE(beaten->boss_entity().fallen());
    EXPECT_FALSE(beaten->entity().game_object_Anchor()->activeSelf()) << k;
    EXPECT_FALSE(beaten->panel().game_object()->activeSelf()) << k;
  }
  Tap(engine::GameObject::Find("Button_Close"));
  CloseUntil("MainMenu", "BossRush");
  const nlohmann::json stored = Stored();
  EXPECT_EQ(stored["br"], n);
  EXPECT_EQ(stored["wc"], wins + n);
  EXPECT_EQ(stored["lc"], losses + 1);  // the run's end is stored as it closes
}

TEST_F(BossPlayTest, AHitOnABeatenBossDoesNotStartItsFallAgain) {
  record().set_boss_damage(2047);
  engine::GameObject* field = engine::GameObject::Create("Field");
  BossMonster warlock;
  warlock.entity().PutToBattleField(&field->transform(), {0, 0, 0});
  Seconds(5.2f);
  EXPECT_EQ(warlock.action, 0);
  warlock.entity().TakeDamage(5, nullptr);
  Frames(6);  // the flash ends and the fall begins
  ASSERT_TRUE(warlock.boss_entity().fallen());
  const size_t running = BattleStatus::animation_manager.running();
  for (int i = 0; i < 3; ++i) {
    warlock.entity().TakeDamage(1, nullptr);
    Frames(20);
  }
  EXPECT_EQ(warlock.current_vitality, 0);
  EXPECT_EQ(BattleStatus::animation_manager.running(), running);
  // Five seconds after the first fall began the boss is gone, panel and all.
  Seconds(4.5f);
  EXPECT_FALSE(warlock.entity().game_object_Anchor()->activeSelf());
  EXPECT_FALSE(warlock.panel().game_object()->activeSelf());
  EXPECT_EQ(warlock.action, 0);
}

}  // namespace
}  // namespace jewelkin
