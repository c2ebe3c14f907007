#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/battle/Battle.h"
#include "tests/game/battle/BattlePlayFixture.h"

namespace jewelkin {
namespace {

using testing::BattlePlayFixture;

class BattlePlayTest : public BattlePlayFixture {
 protected:
  static bool HasText(engine::GameObject* under) {
    std::vector<engine::Text*> texts;
    under->GetComponentsInChildren<engine::Text>(texts);
    return !texts.empty();
  }
};

TEST_F(BattlePlayTest, AWonBattleFromSceneStartToTheAdventureMap) {
  // Fire, Water and Metal members at their highest level against three weak wild monsters the
  // player has not collected yet.
  Member(0, 5);
  Member(1, 5);
  Member(8, 5);
  Opponents({{2, 2}, {3, 2}, {4, 2}});
  SceneController::ChangeScene("Battle", "Adventure");
  Seconds(1.2f);
  ASSERT_TRUE(engine::SceneManager::IsLoaded("Battle"));
  ASSERT_FALSE(engine::SceneManager::IsLoaded("Adventure"));
  Battle* battle = Script();
  ASSERT_NE(battle, nullptr);

  // The ability phase: one banner at a time, members first.
  engine::RectTransform* banner = &engine::GameObject::Find("Panel_AbilityEffect")->transform();
  for (int i = 0; i < 120 && banner->localPosition().x != 0; ++i) Frames(1);
  Screenshot("ability");
  EXPECT_GT(battle->ability_number, 0);
  EXPECT_FALSE(Tips()->activeSelf());
  for (int i = 0; i < 600 && !Tips()->activeSelf(); ++i) Frames(1);
  ASSERT_TRUE(Tips()->activeSelf());  // the first opponent is out and a member is wanted
  EXPECT_EQ(battle->ability_number, 0);
  ASSERT_NE(battle->monster_EnemyFighter, nullptr);
  EXPECT_EQ(battle->monster_EnemyFighter, BattleStatus::enemies[0]);

  Tap(BattleStatus::allies[1]->game_object_BattleStatus());
  Frames(12);
  Screenshot("jewel");
  EXPECT_EQ(battle->monster_AllyFighter, BattleStatus::allies[1]);

  bool hit_seen = false;
  for (int i = 0; i < static_cast<int>(120 / kDt) && !DialogOpen(); ++i) {
    Frames(1);
    // The first hit on an opponent that is not turned edge-on by its idle flip.
    if (!hit_seen && battle->monster_EnemyFighter &&
        HasText(battle->monster_EnemyFighter->game_object_Anchor()) &&
        std::abs(std::cos(battle->monster_EnemyFighter->rect_transform_BattleEntity()
                              ->localEulerAngles().y * 3.14159265f / 180)) > 0.7f) {
      hit_seen = true;
      Screenshot("hit");
    }
  }
  ASSERT_TRUE(DialogOpen());
  EXPECT_TRUE(hit_seen);
  EXPECT_EQ(DialogTitle(), "You Won!");
  EXPECT_EQ(DialogMessage(),
            "Earned XP / 獲得XP\n㊋ 4 XP\n㊎ 4 XP\n㊌ 4 XP\n12 XP\n\n"
            "Also you collect enemy's jewels...\nさらに敵のジュエルを回収します...");

  const std::vector<std::string> titles = CloseDialogsUntil("Adventure", "won");
  EXPECT_EQ(titles, (std::vector<std::string>{"You Won!", "NEW!", "NEW!", "NEW!", "", "↑ UP!",
                                              "↑ UP!", "↑ UP!"}));
  ASSERT_GE(messages.size(), 5u);
  EXPECT_EQ(messages[4], "Your battle members growed up...\n\n戦闘メンバーの成長...");
  EXPECT_TRUE(engine::SceneManager::IsLoaded("Adventure"));
  EXPECT_FALSE(engine::SceneManager::IsLoaded("Battle"));
  EXPECT_EQ(SceneController::lock_count, 0);

  const UserStatus& record = *GameStatus::user_status;
  EXPECT_EQ(record.win_count(), 1);
  EXPECT_EQ(record.lose_count(), 0);
  EXPECT_EQ(record.chapter_number(), 2);
  // 3 x 2^3 = 24: a fifth to each member's element, 12 to the pool; each member's own jewel at
  // its highest level adds 5^2.
  EXPECT_EQ(record.experience_point(), (std::vector<uint64_t>{0, 29, 0, 29, 29, 12}));
  for (int32_t id : {2, 3, 4}) EXPECT_EQ(record.monster_level()[static_cast<size_t>(id)], 3);
  // The party stays; the opponents are gone.
  EXPECT_EQ(BattleStatus::allies.size(), 3u);
  EXPECT_TRUE(BattleStatus::enemies.empty());
  for (const auto& m : BattleStatus::allies) EXPECT_TRUE(m->button_FullStatus->interactable);
}

TEST_F(BattlePlayTest, ALostBattleKeepsTheChapterAtOne) {
  Member(0, 1);
  Member(1, 1);
  Member(8, 1);
  Opponents({{5, 30}, {6, 30}, {7, 30}});
  SceneController::ChangeScene("Battle", "Adventure");
  Seconds(1.2f);
  Battle* battle = Script();
  ASSERT_NE(battle, nullptr);
  Fight();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogTitle(), "You Lost...");
  EXPECT_EQ(DialogMessage(), "You managed to escape...\n\nなんとか逃げ切った...");
  for (const auto& m : BattleStatus::allies) EXPECT_TRUE(m->is_dead());
  // Nothing more is queued until the loss is closed.
  EXPECT_TRUE(DialogManager::dialogs.empty());

  const std::vector<std::string> titles = CloseDialogsUntil("Adventure", "lost");
  EXPECT_EQ(titles, (std::vector<std::string>{"You Lost...", "", "↑ UP!", "↑ UP!", "↑ UP!"}));
  EXPECT_TRUE(engine::SceneManager::IsLoaded("Adventure"));
  EXPECT_EQ(SceneController::lock_count, 0);
  const UserStatus& record = *GameStatus::user_status;
  EXPECT_EQ(record.lose_count(), 1);
  EXPECT_EQ(record.win_count(), 0);
  EXPECT_EQ(record.chapter_number(), 1);
  EXPECT_EQ(record.experience_point(), (std::vector<uint64_t>(6, 0)));
  // A loss still gives every own member its jewel.
  for (int32_t id : {0, 1, 8}) EXPECT_EQ(record.monster_level()[static_cast<size_t>(id)], 3);
}

}  // namespace
}  // namespace jewelkin
