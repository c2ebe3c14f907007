#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battle/Battle.h"
#include "game/state/DateTimeManager.h"
#include "game/state/QuestData.h"
#include "tests/game/battle/BattlePlayFixture.h"

namespace jewelkin {
namespace {

using testing::BattlePlayFixture;

class BattlePlayTest : public BattlePlayFixture {
 protected:
  // A floating number on the field (damage numbers are placed on it, above the fighters).
  static bool HasNumber(engine::RectTransform* field) {
    for (size_t i = 0; i < field->childCount(); ++i)
      if (field->GetChild(i)->gameObject()->GetComponent<engine::Text>()) return true;
    return false;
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
  Seconds(1);
  Screenshot("tips");

  Tap(BattleStatus::allies[1]->panel().game_object());
  Frames(12);
  Screenshot("jewel");
  EXPECT_EQ(battle->monster_AllyFighter, BattleStatus::allies[1]);

  bool hit_seen = false;
  for (int i = 0; i < static_cast<int>(120 / kDt) && !DialogOpen(); ++i) {
    Frames(1);
    // The first hit on an opponent that is not turned edge-on by its idle flip.
    if (!hit_seen && battle->monster_EnemyFighter &&
        HasNumber(battle->rect_transform_BattleField.get()) &&
        std::abs(std::cos(
            battle->monster_EnemyFighter->entity().rect_transform_Monster()->localEulerAngles().y *
            3.14159265f / 180)) > 0.7f) {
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
  for (const auto& m : BattleStatus::allies) EXPECT_TRUE(m->card().button->interactable);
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

TEST_F(BattlePlayTest, TheFightLoopWaitsForIdleFightersAndKeepsSurplusPoints) {
  Member(0, 5);
  Member(1, 5);
  Member(8, 5);
  Opponents({{2, 12}, {3, 12}, {4, 12}});
  SceneController::ChangeScene("Battle", "Adventure");
  Seconds(1.2f);
  Battle* battle = Script();
  ASSERT_NE(battle, nullptr);
  for (int i = 0; i < 600 && !Tips()->activeSelf(); ++i) Frames(1);
  ASSERT_TRUE(Tips()->activeSelf());
  const auto& allies = BattleStatus::allies;
  auto* ally_bar = engine::GameObject::Find("Slider_Ally")->GetComponent<engine::Slider>();
  auto* enemy_bar = engine::GameObject::Find("Slider_Enemy")->GetComponent<engine::Slider>();
  auto both_idle = [&] {
    return battle->monster_AllyFighter && battle->monster_EnemyFighter &&
           battle->monster_AllyFighter->action <= 0 && battle->monster_EnemyFighter->action <= 0;
  };
  auto until_idle = [&] {
    for (int i = 0; i < 300 && !both_idle(); ++i) Frames(1);
    ASSERT_TRUE(both_idle());
  };

  // Nobody gains while the member's jewel falls in.
  Tap(allies[0]->panel().game_object());
  EXPECT_EQ(battle->monster_AllyFighter, allies[0]);
  Frames(1);
  EXPECT_FALSE(Tips()->activeSelf());
  EXPECT_GT(allies[0]->action, 0);
  EXPECT_EQ(battle->action_point_ally, 0);
  EXPECT_EQ(battle->action_point_enemy, 0);
  until_idle();  // the frame in which both became idle already counted
  EXPECT_EQ(battle->action_point_ally, battle->speed_ally);
  EXPECT_EQ(battle->action_point_enemy, battle->speed_enemy);
  Frames(1);
  EXPECT_EQ(battle->action_point_ally, 2 * battle->speed_ally);
  EXPECT_FLOAT_EQ(ally_bar->value(), static_cast<float>(battle->action_point_ally));
  EXPECT_FLOAT_EQ(enemy_bar->value(), static_cast<float>(battle->action_point_enemy));

  // Both bars full in one frame: the member attacks; the opponent keeps its surplus and attacks
  // at the next frame in which both are idle.
  until_idle();
  battle->action_point_ally = battle->action_point_enemy = 9990;
  Frames(1);
  EXPECT_EQ(battle->action_point_ally, 9990 + battle->speed_ally - 10000);
  EXPECT_EQ(battle->action_point_enemy, 9990 + battle->speed_enemy);
  EXPECT_GT(allies[0]->action, 0);  // lunging
  const int32_t enemy_points = battle->action_point_enemy;
  const int32_t ally_points = battle->action_point_ally;
  // The loop stands still while either fighter is busy; the first idle frame lets the opponent go.
  int busy_frames = 0;
  for (; busy_frames < 300 && battle->action_point_enemy == enemy_points; ++busy_frames) Frames(1);
  EXPECT_GE(busy_frames, 10);  // the lunge and the knock-back, about 0.3 s
  EXPECT_EQ(battle->action_point_enemy, enemy_points + battle->speed_enemy - 10000);
  EXPECT_EQ(battle->action_point_ally, ally_points + battle->speed_ally);
  EXPECT_GT(battle->monster_EnemyFighter->action, 0);

  // A tap on another member while the one on the field is busy: the change waits for it to be
  // idle, the old fighter turns back into a jewel, and the points are kept.
  for (int i = 0; i < 60 && allies[0]->action <= 0; ++i) Frames(1);  // hit by the opponent
  ASSERT_GT(allies[0]->action, 0);
  Tap(allies[2]->panel().game_object());
  EXPECT_EQ(battle->monster_NextAllyFighter, allies[2]);
  EXPECT_EQ(battle->monster_AllyFighter, allies[0]);
  Tap(allies[0]->panel().game_object());  // the member already on the field: ignored
  EXPECT_EQ(battle->monster_NextAllyFighter, allies[2]);
  for (int i = 0; i < 300 && battle->monster_AllyFighter == allies[0]; ++i) Frames(1);
  EXPECT_EQ(battle->monster_AllyFighter, allies[2]);
  EXPECT_EQ(battle->monster_NextAllyFighter, nullptr);
  EXPECT_GT(allies[0]->action, 0);  // on its way back as a jewel
  for (int i = 0; i < 120 && allies[0]->action > 0; ++i) Frames(1);
  EXPECT_FALSE(allies[0]->entity().game_object_Anchor()->activeSelf());

  // The member on the field is beaten and no other is chosen: the tips show and both bars stay
  // empty until a tap.
  until_idle();
  allies[2]->current_vitality = 1;
  battle->monster_EnemyFighter->current_attack = 1000;
  battle->action_point_ally = 0;
  battle->action_point_enemy = 9999;
  Frames(1);
  for (int i = 0; i < 120 && battle->monster_AllyFighter; ++i) Frames(1);
  EXPECT_TRUE(allies[2]->is_dead());
  EXPECT_EQ(battle->monster_AllyFighter, nullptr);
  Frames(1);
  EXPECT_TRUE(Tips()->activeSelf());
  Seconds(2);
  EXPECT_EQ(battle->action_point_ally, 0);
  EXPECT_EQ(battle->action_point_enemy, 0);
  EXPECT_FLOAT_EQ(ally_bar->value(), 0);
  EXPECT_FLOAT_EQ(enemy_bar->value(), 0);
  Tap(allies[2]->panel().game_object());  // a beaten member's panel does nothing
  EXPECT_EQ(battle->monster_NextAllyFighter, nullptr);
  Tap(allies[1]->panel().game_object());
  EXPECT_EQ(battle->monster_AllyFighter, allies[1]);
}

TEST_F(BattlePlayTest, AQuestWonRaisesTheFriendAndReturnsToTheQuestScreen) {
  UserStatus& record = *GameStatus::user_status;
  record.set_chapter_number(40);
  record.friend_level()[1] = 10;
  const auto quest = std::make_shared<QuestData>(1);
  GameStatus::current_quest = quest;
  const auto own = Member(0, 5);
  for (int32_t id : {1, 8})
    BattleStatus::allies.push_back(std::make_shared<Monster>(id, 10, Camp::Ally));
  Opponents({{2, 2}, {3, 2}, {4, 2}});
  const int32_t silver = record.keys()[1];
  SceneController::ChangeScene("Battle", "Quest");
  Seconds(1.2f);
  ASSERT_NE(Script(), nullptr);
  // The friend stands by the field, hopping.
  engine::GameObject* field = engine::GameObject::Find("Panel_BattleField");
  ASSERT_NE(field->transform().Find("Image_Character"), nullptr);
  // Beside the field, clear of the opponents' panels; its hops are a few units.
  const engine::Vec3 cheering = field->transform().Find("Image_Character")->localPosition();
  EXPECT_NEAR(cheering.x, 436, 30);
  EXPECT_NEAR(cheering.y, -200, 30);
  // It hops on the spot: up and back down, a hop every half second.
  {
    engine::RectTransform* picture = field->transform().Find("Image_Character");
    std::vector<engine::Vec3> spot;
    for (int i = 0; i < static_cast<int>(2.5f / kDt); ++i, Frames(1))
      spot.push_back(picture->localPosition());
    const Hops hops = HopsOf(spot);
    EXPECT_GT(hops.height, 10);
    EXPECT_LT(hops.height, 20);
    ASSERT_GE(hops.periods.size(), 3u);
    for (float period : hops.periods) EXPECT_NEAR(period, 0.5f, 0.05f);
  }
  Fight();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogTitle(), ResourceManager::friend_name[1]);
  // A heart floats up over the friend's thanks.
  bool heart = false;
  for (int i = 0; i < 30 && !heart; ++i) {
    std::vector<engine::Text*> texts;
    effect->GetComponentsInChildren<engine::Text>(texts, false);
    for (engine::Text* t : texts) heart = heart || t->text() == "♥";
    Frames(1);
  }
  EXPECT_TRUE(heart);
  EXPECT_EQ(DialogMessage(), ResourceManager::friend_gratitude[1] + "\n\nRank 10 ⇒ 25");
  const std::vector<std::string> titles = CloseDialogsUntil("Quest", "quest");
  EXPECT_EQ(titles, (std::vector<std::string>{ResourceManager::friend_name[1], "Silver Key",
                                              "You Won!", "NEW!", "NEW!", "NEW!", "", "↑ UP!"}));
  EXPECT_TRUE(engine::SceneManager::IsLoaded("Quest"));
  EXPECT_EQ(SceneController::lock_count, 0);
  EXPECT_EQ(record.friend_level()[1], 25);
  EXPECT_EQ(record.quests_cleared(), 1);
  EXPECT_EQ(record.last_date()[1], DateTimeManager::NowHourToInt());
  EXPECT_EQ(record.keys()[1], silver + 1);
  EXPECT_EQ(record.chapter_number(), 40);  // a quest moves the friend, not the chapter
  EXPECT_EQ(record.win_count(), 1);
  EXPECT_TRUE(quest->cleared);
  EXPECT_EQ(GameStatus::current_quest, nullptr);
  // Only the own Fire member earns a share: 24 / 5; its own jewel at the top adds 25.
  EXPECT_EQ(record.experience_point(), (std::vector<uint64_t>{0, 4 + 25, 0, 0, 0, 20}));
  // The friends' monsters have left the party.
  EXPECT_EQ(BattleStatus::allies, (BattleStatus::MonsterList{own}));
}

// A member's card does not take a tap while the battle is on; after the battle's result, won or
// lost, every own member's card takes one again (it stays a member).
TEST_F(BattlePlayTest, AfterABattleWonOrLostTheMembersCardsTakeATapAgain) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "a win" : "a loss");
    BattleStatus::ResetForTests();
    const int32_t level = win ? 5 : 1;
    const std::array<std::shared_ptr<Monster>, 3> members{Member(0, level), Member(1, level),
                                                          Member(8, level)};
    if (win) {
      Opponents({{2, 2}, {3, 2}, {4, 2}});
    } else {
      Opponents({{5, 30}, {6, 30}, {7, 30}});
    }
    SceneController::ChangeScene("Battle", "Adventure");
    Seconds(1.2f);
    ASSERT_NE(Script(), nullptr);
    for (const auto& m : members) {
      ASSERT_NE(m->card().button, nullptr);
      EXPECT_FALSE(m->card().button->interactable) << m->id();
    }
    Fight();
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogTitle(), win ? "You Won!" : "You Lost...");
    CloseDialogsUntil("Adventure");
    ASSERT_TRUE(engine::SceneManager::IsLoaded("Adventure"));
    for (const auto& m : members) EXPECT_TRUE(m->card().button->interactable) << m->id();
  }
}

// A won quest lights the screen twice at once, for the win and for the friend: the burst turns
// twice as fast as a normal win's.
TEST_F(BattlePlayTest, AWonQuestsLightTurnsTwiceAsFastAsANormalWins) {
  std::array<float, 2> turned{};
  for (const bool quest : {false, true}) {
    SCOPED_TRACE(quest ? "a quest" : "a normal battle");
    BattleStatus::ResetForTests();
    GameStatus::current_quest = quest ? std::make_shared<QuestData>(1) : nullptr;
    Member(0, 5);
    Member(1, 5);
    Member(8, 5);
    Opponents({{2, 2}, {3, 2}, {4, 2}});
    SceneController::ChangeScene("Battle", quest ? "Quest" : "Adventure");
    Seconds(1.2f);
    ASSERT_NE(Script(), nullptr);
    engine::RectTransform& burst = light->transform();
    // Played on, a frame at a time, until the win's light comes up.
    for (int i = 0; i < static_cast<int>(180 / kDt) && !(burst.localScale().x > 0); ++i) Fight(kDt);
    ASSERT_GT(burst.localScale().x, 0);
    const float from = burst.localEulerAngles().z;
    Frames(4);
    turned[quest ? 1 : 0] = std::remainder(burst.localEulerAngles().z - from, 360.f);
    CloseDialogsUntil(quest ? "Quest" : "Adventure");
  }
  EXPECT_GT(std::abs(turned[0]), 10);
  EXPECT_NEAR(turned[1], 2 * turned[0], std::abs(turned[0]) * 0.2f);
}

// The fighters' values once every ability has been shown, and the first idle frame after.
class BattleLoopTest : public BattlePlayTest {
 protected:
  Battle* battle = nullptr;
  void Begin() {
    Member(0, 5);
    Member(1, 5);
    Member(8, 5);
    Opponents({{2, 12}, {3, 12}, {4, 12}});
    SceneController::ChangeScene("Battle", "Adventure");
    Seconds(1.2f);
    battle = Script();
    ASSERT_NE(battle, nullptr);
    for (int i = 0; i < 600 && !Tips()->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(Tips()->activeSelf());
    Tap(BattleStatus::allies[0]->panel().game_object());
    UntilIdle();
  }
  bool BothIdle() const {
    return battle->monster_AllyFighter && battle->monster_EnemyFighter &&
           battle->monster_AllyFighter->action <= 0 && battle->monster_EnemyFighter->action <= 0;
  }
  void UntilIdle() {
    for (int i = 0; i < 300 && !BothIdle(); ++i) Frames(1);
    ASSERT_TRUE(BothIdle());
  }
};

TEST_F(BattleLoopTest, EveryAbilityHasChangedTheValuesBeforeTheFight) {
  Begin();
  std::vector<std::array<int32_t, 3>> shown;
  BattleStatus::MonsterList all = BattleStatus::allies;
  all.insert(all.end(), BattleStatus::enemies.begin(), BattleStatus::enemies.end());
  for (const auto& m : all)
    shown.push_back({m->current_attack, m->current_defense, m->current_speed});
  // The same six abilities applied once each to fresh values.
  BattleStatus::ResetAllMonstersBattleData();
  bool any_changed = false;
  for (const auto& m : all) m->ApplyAbility(false);
  for (size_t i = 0; i < all.size(); ++i) {
    const Monster& m = *all[i];
    EXPECT_EQ(shown[i],
              (std::array<int32_t, 3>{m.current_attack, m.current_defense, m.current_speed}))
        << i;
    any_changed |= m.current_attack != m.attack() || m.current_defense != m.defense() ||
                   m.current_speed != m.speed();
  }
  EXPECT_TRUE(any_changed) << "this line-up's abilities should change something";
}

TEST_F(BattleLoopTest, TheBarsFillByTheCurrentSpeedsOfEachSide) {
  Begin();
  Monster& ally = *battle->monster_AllyFighter;
  Monster& enemy = *battle->monster_EnemyFighter;
  ASSERT_NE(ally.speed(), 50);
  ASSERT_NE(enemy.speed(), 100);
  ally.current_speed = 50;
  enemy.current_speed = 100;
  battle->action_point_ally = battle->action_point_enemy = 0;
  Frames(1);
  EXPECT_EQ(battle->action_point_ally, 100);
  EXPECT_EQ(battle->action_point_enemy, 200);
}

TEST_F(BattleLoopTest, DamageComesFromTheValuesTheAbilitiesChanged) {
  Begin();
  Monster& ally = *battle->monster_AllyFighter;
  Monster& enemy = *battle->monster_EnemyFighter;
  ally.current_attack = 1000;
  enemy.current_defense = 980;
  const int32_t before = enemy.current_vitality;
  ASSERT_GT(before, 20 + ally.max_level());
  battle->action_point_ally = 9999;
  battle->action_point_enemy = 0;
  Frames(1);
  for (int i = 0; i < 60 && enemy.current_vitality == before; ++i) Frames(1);
  const int32_t damage = before - enemy.current_vitality;
  EXPECT_GE(damage, 20);
  EXPECT_LE(damage, 20 + ally.max_level());
}

TEST_F(BattleLoopTest, BothBarsEmptyWhenAnOpponentIsBeaten) {
  Begin();
  const std::shared_ptr<Monster> first = battle->monster_EnemyFighter;
  battle->monster_AllyFighter->current_attack = 10000;
  battle->action_point_ally = 9999;
  battle->action_point_enemy = 7000;
  Frames(1);
  for (int i = 0; i < 120 && !first->is_dead(); ++i) Frames(1);
  ASSERT_TRUE(first->is_dead());
  Frames(1);
  EXPECT_NE(battle->monster_EnemyFighter, first);  // the next one is on its way in
  EXPECT_EQ(battle->action_point_ally, 0);
  EXPECT_EQ(battle->action_point_enemy, 0);
  auto* enemy_bar = engine::GameObject::Find("Slider_Enemy")->GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(enemy_bar->value(), 0);
}

TEST_F(BattlePlayTest, ALostBattleMovesTheChapterBackAndClearsTheTips) {
  GameStatus::user_status->set_chapter_number(5);
  Member(0, 1);
  Member(1, 1);
  Member(8, 1);
  Opponents({{5, 30}, {6, 30}, {7, 30}});
  SceneController::ChangeScene("Battle", "Adventure");
  Seconds(1.2f);
  ASSERT_NE(Script(), nullptr);
  Fight();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogTitle(), "You Lost...");
  EXPECT_FALSE(Tips()->activeSelf());  // nothing to tap under the result
  Screenshot("lost-tips");
  CloseDialogsUntil("Adventure");
  EXPECT_EQ(GameStatus::user_status->chapter_number(), 4);
  EXPECT_EQ(GameStatus::user_status->lose_count(), 1);
}

TEST_F(BattlePlayTest, AQuestLostLeavesTheQuestOpenAndReturnsToTheQuestScreen) {
  UserStatus& record = *GameStatus::user_status;
  record.set_chapter_number(40);
  record.friend_level()[2] = 10;
  const auto quest = std::make_shared<QuestData>(2);
  GameStatus::current_quest = quest;
  Member(0, 1);
  for (int32_t id : {1, 8})
    BattleStatus::allies.push_back(std::make_shared<Monster>(id, 1, Camp::Ally));
  Opponents({{5, 30}, {6, 30}, {7, 30}});
  SceneController::ChangeScene("Battle", "Quest");
  Seconds(1.2f);
  ASSERT_NE(Script(), nullptr);
  Fight();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogTitle(), "You Lost...");
  EXPECT_EQ(DialogManager::image_DialogTitle->sprite, ResourceManager::sprite_Friend[2]);
  CloseDialogsUntil("Quest");
  EXPECT_TRUE(engine::SceneManager::IsLoaded("Quest"));
  EXPECT_FALSE(quest->cleared);
  EXPECT_EQ(record.quests_cleared(), 0);
  EXPECT_EQ(record.chapter_number(), 40);
  EXPECT_EQ(record.friend_level()[2], 10);
  EXPECT_EQ(record.lose_count(), 1);
  EXPECT_EQ(GameStatus::current_quest, nullptr);
}

}  // namespace
}  // namespace jewelkin

namespace jewelkin::testing {
namespace {

// A player who taps each dialog of a won battle as soon as it stands open: a new jewel's light,
// which holds the button for half a second per star and a half, ends at the first tap, and the
// next tap, the first frame the button takes taps, closes. Every closing tap lands, the dialogs
// keep their order, and the time from the first dialog to the map is printed and kept within 6 s.
TEST_F(BattlePlayTest, AWonBattlesDialogsTappedAsSoonAsTheyTakeTapsTakeEveryTapInOrder) {
  Member(0, 5);
  Member(1, 5);
  Member(8, 5);
  Opponents({{2, 2}, {3, 2}, {4, 2}});
  SceneController::ChangeScene("Battle", "Adventure");
  Seconds(1.2f);
  ASSERT_TRUE(engine::SceneManager::IsLoaded("Battle"));
  for (int i = 0; i < static_cast<int>(180 / kDt) && !DialogManager::dialog_waiting; ++i) {
    engine::GameObject* tips = Tips();
    if (tips && tips->activeSelf() && SceneController::lock_count == 0)
      for (const auto& m : BattleStatus::allies)
        if (!m->is_dead()) {
          Tap(m->panel().game_object());
          break;
        }
    Frames(1);
  }
  ASSERT_TRUE(DialogManager::dialog_waiting);
  std::vector<std::string> titles;
  int frames = 0, lights_ended = 0;
  for (; frames < static_cast<int>(60 / kDt); ++frames) {
    const bool standing = DialogManager::dialog_waiting && !DialogManager::closing() &&
                          DialogManager::rect_transform_Dialog->localScale().x == 1.f;
    if (standing && !DialogManager::TakesTaps()) {
      Tap(engine::GameObject::Find("Button_Close"));
      EXPECT_FALSE(DialogManager::closing()) << DialogTitle() << ": a held dialog closed";
      ++lights_ended;
      frames += 1;
      continue;
    }
    if (DialogManager::TakesTaps()) {
      std::cout << "  " << DialogTitle() << " ready at " << static_cast<float>(frames) * kDt
                << " s\n";
      titles.push_back(DialogTitle());
      Tap(engine::GameObject::Find("Button_Close"));
      EXPECT_TRUE(DialogManager::closing()) << titles.back() << ": the tap was lost";
      frames += 1;  // the tap's second frame
      continue;
    }
    if (!DialogManager::dialog_waiting && DialogManager::dialogs.empty() &&
        engine::SceneManager::IsLoaded("Adventure") && SceneController::lock_count == 0)
      break;
    Frames(1);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"You Won!", "NEW!", "NEW!", "NEW!", "", "↑ UP!",
                                              "↑ UP!", "↑ UP!"}));
  const float seconds = static_cast<float>(frames) * kDt;
  std::cout << "won battle, first dialog to the map: " << seconds << " s (" << lights_ended
            << " lights ended by a tap)\n";
  EXPECT_EQ(lights_ended, 3);  // one for each new jewel
  EXPECT_LE(seconds, 6.f);
}

}  // namespace
}  // namespace jewelkin::testing
