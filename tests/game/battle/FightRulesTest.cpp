// Rules of the three fights that a player sees on the field or finds in the record afterwards:
// how far attacks carry, who acts first, who comes to a boss battle, what grows and what is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleRules.h"
#include "game/battle/Boss.h"
#include "game/battle/BossFight.h"
#include "game/battle/BossMonster.h"
#include "game/battle/BossRush.h"
#include "game/monsters/ResourceManager.h"
#include "game/state/CompressionManager.h"
#include "game/state/UserStatus.h"
#include "tests/game/battle/BattlePlayFixture.h"

namespace jewelkin {
namespace {

using engine::Vec3;
using testing::BattlePlayFixture;

class FightRulesTest : public BattlePlayFixture {
 protected:
  void SetUp() override {
    BattlePlayFixture::SetUp();
    WriteScene("MainMenu");
    WriteScene("Narration");
    record().set_world_number(1);
    record().set_chapter_number(16);
  }

  static UserStatus& record() { return *GameStatus::user_status; }

  static nlohmann::json Stored() {
    const auto stored = engine::Prefs::GetString(UserStatus::KEY);
    if (!stored) return nullptr;
    return nlohmann::json::parse(CompressionManager::DecompressString(*stored));
  }

  template <typename T>
  T* Open(const char* scene, const char* canvas, const char* from) {
    SceneController::ChangeScene(scene, from);
    for (int i = 0; i < 120 && !engine::SceneManager::IsLoaded(scene); ++i) Frames(1);
    EXPECT_TRUE(engine::SceneManager::IsLoaded(scene));
    engine::GameObject* root = engine::GameObject::Find(canvas);
    return root ? root->GetComponent<T>() : nullptr;
  }
  Boss* OpenBoss() { return Open<Boss>("Boss", "Canvas_Boss", "Adventure"); }
  BossRush* OpenRush() { return Open<BossRush>("BossRush", "Canvas_BossRush", "MainMenu"); }
  // Goes from the map into a normal battle and plays on until its tips ask for a member.
  static Battle* EnterBattle() {
    SceneController::ChangeScene("Battle", "Adventure");
    for (int i = 0; i < 900 && !(Tips() && Tips()->activeSelf()); ++i) Frames(1);
    return Script();
  }

  // Plays the boss battle on until the boss has grown and the first friend's monster has landed,
  // both standing idle with the fighter's bar begun; the fighter, or none after 15 s.
  static std::shared_ptr<Monster> AwaitIdleFighter(Boss& boss) {
    for (int i = 0; i < 900; ++i) {
      Frames(1);
      const auto& f = boss.monster_AllyFighter;
      if (f && f->action == 0 && boss.boss_monster->action == 0 &&
          boss.points.action_point_ally > 0)
        return f;
    }
    return nullptr;
  }

  // Closes every dialog until `destination` shows and `leaving` is gone; the titles in order.
  std::vector<std::string> CloseUntil(const std::string& destination, const char* leaving,
                                      float limit = 300) {
    std::vector<std::string> titles;
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (DialogOpen()) {
        titles.push_back(DialogTitle());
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
    return titles;
  }

  static Vec3 At(Monster& m) { return m.entity().rect_transform_Anchor()->localPosition(); }
  static Vec3 At(Monster* m) { return At(*m); }

  // Frames until the monster is idle; false when it is still busy after `limit` frames.
  static bool UntilIdle(const Monster& m, int limit = 900) {
    for (int i = 0; i < limit && m.action > 0; ++i) Frames(1);
    return m.action <= 0;
  }
};

// ---- Attacks on the field ----

// An attacker lunges 0.8 of the way to its target and the hit pushes the target 1.6 of that way
// on (twice the lunge); a boss does not lunge and pushes by the whole way (twice its half).
TEST_F(FightRulesTest, LungeAndKnockBackCarryTheirShareOfTheDistance) {
  struct Case {
    const char* what;
    bool boss;
    Vec3 attacker, target;
    float lunge, push;  // shares of the distance from the attacker to the target
  };
  const Case cases[] = {
      {"a monster's attack", false, {-150, -150, 0}, {0, 0, 0}, 0.8f, 1.6f},
      {"another way across", false, {100, -60, 0}, {0, 60, 0}, 0.8f, 1.6f},
      {"the boss's attack", true, {100, 100, 0}, {0, 0, 0}, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* field = engine::GameObject::Create("Field");
    engine::GameObject* row = engine::GameObject::Create("Row");
    std::shared_ptr<Monster> attacker;
    if (c.boss) {
      attacker = std::make_shared<BossMonster>(0);
    } else {
      attacker = std::make_shared<Monster>(2, 3, Camp::Self);
      attacker->panel().rect_transform()->SetParent(&row->transform(), false);
    }
    const auto target = std::make_shared<Monster>(4, 60, Camp::Enemy);
    target->panel().rect_transform()->SetParent(&row->transform(), false);
    attacker->entity().PutToBattleField(&field->transform(), c.attacker);
    target->entity().PutToBattleField(&field->transform(), c.target);
    ASSERT_TRUE(UntilIdle(*attacker));
    ASSERT_TRUE(UntilIdle(*target));
    const Vec3 a = At(*attacker), t = At(*target);
    const Vec3 d{t.x - a.x, t.y - a.y, 0};

    attacker->entity().AttackTo(target.get());
    // The attacker is busy until its lunge ends and the hit lands; the farthest it came.
    float farthest = 0;
    for (int i = 0; i < 60 && attacker->action > 0 && target->action == 0; ++i) {
      Frames(1);
      const Vec3 p = At(*attacker);
      farthest = std::max(farthest, std::hypot(p.x - a.x, p.y - a.y));
    }
    EXPECT_NEAR(farthest, c.lunge * std::hypot(d.x, d.y), 4);
    ASSERT_EQ(target->action, 1) << "the hit has landed";
    EXPECT_FALSE(target->is_dead());
    // The knock-back ends where the target's busy count falls back.
    ASSERT_TRUE(UntilIdle(*target, 60));
    const Vec3 pushed = At(*target);
    EXPECT_NEAR(pushed.x, t.x + c.push * d.x, 4);
    EXPECT_NEAR(pushed.y, t.y + c.push * d.y, 4);
    Seconds(1.5f);  // the drifts and numbers end
  }
}

// ---- The normal battle ----

// Each of the six shows its ability in turn, the members first, then the opponents, each line-up
// in its order; the banner takes the monster's camp colour and its picture the monster's element
// colour at 70 % (every component, the alpha too).
TEST_F(FightRulesTest, AbilityBannersShowMembersThenOpponentsInTheirColours) {
  Member(0, 5);
  Member(1, 5);
  Member(8, 5);
  Opponents({{2, 2}, {3, 2}, {4, 2}});
  SceneController::ChangeScene("Battle", "Adventure");
  for (int i = 0; i < 120 && !Script(); ++i) Frames(1);
  Battle* battle = Script();
  ASSERT_NE(battle, nullptr);
  std::vector<std::shared_ptr<Monster>> expected(BattleStatus::allies.begin(),
                                                 BattleStatus::allies.end());
  expected.insert(expected.end(), BattleStatus::enemies.begin(), BattleStatus::enemies.end());

  std::vector<std::string> shown;
  std::vector<float> nearest;  // how close each banner came to the middle of the screen
  std::string last;
  size_t next = 0;
  for (int i = 0; i < 1200 && battle->ability_number > 0; ++i) {
    Frames(1);
    const std::string text = battle->text_AbilityEffect->text();
    if (battle->waiting && !nearest.empty())
      nearest.back() = std::min(nearest.back(),
                                std::abs(battle->rect_transform_AbilityEffect->localPosition().x));
    if (!battle->waiting || text == last) continue;
    nearest.push_back(1e9f);
    last = text;
    shown.push_back(text);
    ASSERT_LT(next, expected.size());
    const Monster& m = *expected[next++];
    SCOPED_TRACE(m.e_name());
    EXPECT_EQ(text, m.e_ability_name() + "\n" + m.j_ability_name());
    EXPECT_EQ(battle->image_AbilityEffect->color, m.color_camp());
    EXPECT_EQ(battle->image_AbilityUser->sprite, m.sprite());
    const engine::Color c = m.color_element();
    const engine::Color user = battle->image_AbilityUser->color;
    EXPECT_FLOAT_EQ(user.r, c.r * 0.7f);
    EXPECT_FLOAT_EQ(user.g, c.g * 0.7f);
    EXPECT_FLOAT_EQ(user.b, c.b * 0.7f);
    EXPECT_FLOAT_EQ(user.a, c.a * 0.7f);
  }
  EXPECT_EQ(battle->ability_number, 0);
  EXPECT_EQ(shown.size(), 6u);
  // Every banner slid in to stand in the middle, and out again.
  for (const float x : nearest) EXPECT_FLOAT_EQ(x, 0);
  EXPECT_LE(battle->rect_transform_AbilityEffect->localPosition().x, -2000);
  // Each stepped back after its banner: the members stand in their line-up's places.
  Seconds(0.3f);
  const engine::Vec2 area = battle->rect_transform_BattleStatus->size();
  for (size_t i = 0; i < BattleStatus::allies.size(); ++i) {
    const Vec3 place = BattleRules::LineUpPlace(
        false, static_cast<int32_t>(i), area, ResourceManager::battle_status.width,
        ResourceManager::battle_status.height, Battle::PADDING);
    const Vec3 at = BattleStatus::allies[i]->panel().rect_transform()->localPosition();
    EXPECT_NEAR(at.x, place.x, 0.5f) << i;
    EXPECT_NEAR(at.y, place.y, 0.5f) << i;
  }
}

// Of the two fighters the one lower on the field is drawn in front of the other.
TEST_F(FightRulesTest, TheLowerFighterIsDrawnInFront) {
  Member(0, 5);
  Member(1, 5);
  Member(8, 5);
  Opponents({{2, 2}, {3, 2}, {4, 2}});
  Battle* battle = EnterBattle();
  ASSERT_NE(battle, nullptr);
  Tap(BattleStatus::allies[0]->panel().game_object());
  Monster& member = *BattleStatus::allies[0];
  Monster& opponent = *battle->monster_EnemyFighter;
  const auto idle_step = [&] {
    for (int i = 0; i < 300; ++i) {
      const int32_t points = battle->action_point_ally;
      Frames(1);
      if (member.action == 0 && opponent.action == 0 && battle->action_point_ally != points)
        return true;
    }
    return false;
  };
  ASSERT_TRUE(idle_step());
  engine::RectTransform* low = member.entity().rect_transform_Anchor();
  engine::RectTransform* high = opponent.entity().rect_transform_Anchor();
  ASSERT_LT(low->localPosition().y, high->localPosition().y);
  EXPECT_GT(low->GetSiblingIndex(), high->GetSiblingIndex());
  // The member moved above the opponent: at the next idle frame the opponent comes in front.
  const Vec3 p = low->localPosition();
  low->set_localPosition({p.x, high->localPosition().y + 80, 0});
  ASSERT_TRUE(idle_step());
  EXPECT_GT(high->GetSiblingIndex(), low->GetSiblingIndex());
}

// A fighter's spot on the field is drawn x first, then y, around its side's home: the same
// seed puts it in the same place, and the two draws are not taken the other way round.
TEST_F(FightRulesTest, FightersStandWhereTheirDrawsOfXThenYPutThem) {
  // A seed whose first two draws differ, so that swapping them moves the fighter.
  int32_t seed = 1;
  int32_t x = 0, y = 0;
  for (;; ++seed) {
    engine::Random::InitState(seed);
    x = engine::Random::Range(-100, 100);
    y = engine::Random::Range(-100, 100);
    if (std::abs(x - y) > 20) break;
  }

  // The normal battle's next opponent.
  Member(0, 5);
  Member(1, 5);
  Member(8, 5);
  Opponents({{2, 2}, {3, 2}, {4, 2}});
  Battle* battle = EnterBattle();
  ASSERT_NE(battle, nullptr);
  ASSERT_NE(battle->monster_EnemyFighter, nullptr);
  engine::Random::InitState(seed);
  battle->EnemyChange();
  const Vec3 opponent = At(battle->monster_EnemyFighter.get());
  EXPECT_FLOAT_EQ(opponent.x, Battle::kEnemyHome.x + static_cast<float>(x));
  EXPECT_FLOAT_EQ(opponent.y, Battle::kEnemyHome.y + static_cast<float>(y));

  // The boss fight's challenger, sent in again where its draws put it.
  SceneController::ChangeScene("Adventure", "Battle");
  Seconds(1.5f);
  record().friend_level() = {30, 30, 30};
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  for (int i = 0; i < 900 && !boss->monster_AllyFighter; ++i) Frames(1);
  ASSERT_NE(boss->monster_AllyFighter, nullptr);
  engine::Random::InitState(seed);
  boss->SummonNext();
  ASSERT_NE(boss->monster_AllyFighter, nullptr);
  const Vec3 challenger = At(boss->monster_AllyFighter.get());
  EXPECT_FLOAT_EQ(challenger.x, BossFight::kFighterHome.x + static_cast<float>(x));
  EXPECT_FLOAT_EQ(challenger.y, BossFight::kFighterHome.y + static_cast<float>(y));
}

// The panels of a normal battle stand in their line-ups' rows on both screens: the members'
// from the lower left, the opponents' from the upper right (the fighters a step forward).
TEST_F(FightRulesTest, BattlePanelsStandInTheirRowsOnBothScreens) {
  Member(0, 5);
  Member(1, 5);
  Member(8, 5);
  Opponents({{2, 2}, {3, 2}, {4, 2}});
  Battle* battle = EnterBattle();
  ASSERT_NE(battle, nullptr);
  for (const engine::Vec2 screen : {engine::Vec2{540, 960}, engine::Vec2{960, 540}}) {
    SCOPED_TRACE(screen.x > screen.y ? "landscape" : "portrait");
    engine::App::SetScreenSize(screen);
    Seconds(0.5f);
    const engine::Vec2 area = battle->rect_transform_BattleStatus->size();
    for (const bool opponent : {false, true}) {
      const BattleStatus::MonsterList& line_up =
          opponent ? BattleStatus::enemies : BattleStatus::allies;
      ASSERT_EQ(line_up.size(), 3u);
      for (size_t i = 0; i < line_up.size(); ++i) {
        SCOPED_TRACE((opponent ? "opponent " : "member ") + std::to_string(i));
        const Vec3 want = BattleRules::LineUpPlace(
            opponent, static_cast<int32_t>(i), area, ResourceManager::battle_status.width,
            ResourceManager::battle_status.height, Battle::PADDING);
        const Vec3 at = line_up[i]->panel().rect_transform()->localPosition();
        EXPECT_FLOAT_EQ(at.x, want.x);
        const float forward = at.y - want.y;
        EXPECT_TRUE(forward == 0 || forward == (opponent ? -30.f : 30.f)) << forward;
      }
    }
  }
  engine::App::SetScreenSize({540, 960});
}

// A member tapped in lands around the members' home, below and left of the opponents'; a won
// battle lights the screen up, and the win is stored before its first dialog shows.
TEST_F(FightRulesTest, AWonBattleLightsUpAndIsStoredBeforeItsFirstDialog) {
  Member(0, 5);
  Member(1, 5);
  Member(8, 5);
  // Opponents the player has collected already: no new jewel stores the record on its own.
  for (int32_t id : {2, 3, 4}) GameStatus::SetMonsterLevel(id, 1);
  record().Save();
  Opponents({{2, 2}, {3, 2}, {4, 2}});
  const int32_t wins = record().win_count(), chapter = record().chapter_number();
  Battle* battle = EnterBattle();
  ASSERT_NE(battle, nullptr);
  Tap(BattleStatus::allies[0]->panel().game_object());
  for (int i = 0; i < 60 && !battle->monster_AllyFighter; ++i) Frames(1);
  ASSERT_NE(battle->monster_AllyFighter, nullptr);
  const Vec3 landed = At(battle->monster_AllyFighter.get());
  EXPECT_LE(std::abs(landed.x - Battle::kMemberHome.x), 100);
  EXPECT_LE(std::abs(landed.y - Battle::kMemberHome.y), 100);

  Fight();
  ASSERT_TRUE(DialogOpen());
  ASSERT_EQ(DialogTitle(), "You Won!");
  EXPECT_GT(light->transform().localScale().x, 0) << "the light is still up";
  EXPECT_GT(light->GetComponent<engine::Image>()->color.a, 0);
  const nlohmann::json stored = Stored();
  EXPECT_EQ(stored["wc"], wins + 1);
  EXPECT_EQ(stored["cn"], chapter + 1);
  CloseUntil("Adventure", "Battle");
}

// In a normal battle the two fighters' panels stand a step forward of their rows (the member's
// up, the opponent's down) once the abilities are shown, and a member called back steps back.
// The panels show the values the abilities left.
TEST_F(FightRulesTest, TheFightersPanelsStandAStepForwardAndShowTheValuesTheAbilitiesLeft) {
  Member(0, 5);
  Member(1, 5);
  Member(8, 5);
  Opponents({{2, 2}, {3, 2}, {4, 2}});
  Battle* battle = EnterBattle();
  ASSERT_NE(battle, nullptr);
  for (const BattleStatus::MonsterList* side : {&BattleStatus::allies, &BattleStatus::enemies})
    for (const auto& m : *side)
      EXPECT_EQ(m->panel().text_Attribute->text(), m->battle_attribute_string()) << m->id();
  const auto y = [](const BattleStatus::MonsterList& line_up, size_t i) {
    return line_up[i]->panel().rect_transform()->localPosition().y;
  };
  for (size_t sent : {0u, 1u}) {
    SCOPED_TRACE("member " + std::to_string(sent) + " sent in");
    Tap(BattleStatus::allies[sent]->panel().game_object());
    for (int i = 0; i < 120 && battle->monster_AllyFighter != BattleStatus::allies[sent]; ++i)
      Frames(1);
    Seconds(0.5f);
    const size_t other = sent == 0 ? 1 : 0;
    EXPECT_FLOAT_EQ(y(BattleStatus::allies, sent), y(BattleStatus::allies, 2) + 30);
    EXPECT_FLOAT_EQ(y(BattleStatus::allies, other), y(BattleStatus::allies, 2));
    ASSERT_EQ(battle->monster_EnemyFighter, BattleStatus::enemies[0]);
    EXPECT_FLOAT_EQ(y(BattleStatus::enemies, 0), y(BattleStatus::enemies, 1) - 30);
  }
}

// A full bar of the normal battle attacks from exactly the full value on, the member's as the
// opponent's, once both fighters stand still.
TEST_F(FightRulesTest, ANormalBattleBarAttacksAtExactlyTheFullValue) {
  Member(0, 30);
  Member(1, 30);
  Member(8, 30);
  Opponents({{2, 30}, {3, 30}, {4, 30}});
  Battle* battle = EnterBattle();
  ASSERT_NE(battle, nullptr);
  Tap(BattleStatus::allies[0]->panel().game_object());
  for (int i = 0; i < 300 && !(battle->monster_AllyFighter && battle->monster_EnemyFighter); ++i)
    Frames(1);
  ASSERT_NE(battle->monster_AllyFighter, nullptr);
  ASSERT_NE(battle->monster_EnemyFighter, nullptr);
  Monster& member = *battle->monster_AllyFighter;
  Monster& opponent = *battle->monster_EnemyFighter;
  const BattleRules::Gains gains =
      BattleRules::ScaleSpeeds(member.current_speed, opponent.current_speed);
  for (const bool members_bar : {false, true}) {
    SCOPED_TRACE(members_bar ? "the member's bar" : "the opponent's bar");
    // Both stand still, their bars empty.
    for (int i = 0; i < 600; ++i) {
      battle->action_point_ally = battle->action_point_enemy = 0;
      Frames(1);
      if (member.action == 0 && opponent.action == 0) break;
    }
    ASSERT_EQ(member.action, 0);
    ASSERT_EQ(opponent.action, 0);
    battle->action_point_ally = members_bar ? BattleRules::FULL_ACTION - gains.ally : 0;
    battle->action_point_enemy = members_bar ? 0 : BattleRules::FULL_ACTION - gains.enemy;
    Frames(1);
    EXPECT_GT((members_bar ? member : opponent).action, 0) << "it attacks";
    EXPECT_EQ(members_bar ? battle->action_point_ally : battle->action_point_enemy, 0);
    ASSERT_FALSE(member.is_dead());
    ASSERT_FALSE(opponent.is_dead());
  }
}

// A member beaten on the field takes its panel back into the row.
TEST_F(FightRulesTest, ABeatenMembersPanelStepsBackIntoItsRow) {
  Member(0, 1);
  Member(1, 1);
  Member(8, 1);
  Opponents({{2, 30}, {3, 30}, {4, 30}});
  ASSERT_NE(EnterBattle(), nullptr);
  const std::shared_ptr<Monster> first = BattleStatus::allies[0];
  const float row = BattleStatus::allies[2]->panel().rect_transform()->localPosition().y;
  Tap(first->panel().game_object());
  for (int i = 0; i < 600 && !first->is_dead(); ++i) Frames(1);
  ASSERT_TRUE(first->is_dead());
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(first->panel().rect_transform()->localPosition().y, row);
}

// ---- The boss battle ----

// Each friend brings about a quarter of the species of its rarity (1, 2, 3 for the three
// friends), in catalogue order, at its own level.
TEST_F(FightRulesTest, FriendsBringAboutAQuarterOfTheirRaritysSpecies) {
  record().friend_level() = {7, 8, 9};
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  size_t brought = 0, species = 0;
  for (size_t n = 0; n < 3; ++n) {
    SCOPED_TRACE("friend " + std::to_string(n));
    std::vector<int32_t> ids;
    for (const auto& m : boss->monsters_Allies[n]) {
      ids.push_back(m->id());
      EXPECT_EQ(m->rarity(), n + 1);
      EXPECT_EQ(m->level(), record().friend_level()[n]);
    }
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), ids.size());
    brought += ids.size();
    for (const auto& row : ResourceManager::base_monsters)
      if (row->rarity == n + 1) ++species;
  }
  ASSERT_GE(species, 40u);
  const double share = static_cast<double>(brought) / static_cast<double>(species);
  EXPECT_GT(share, 0.12) << brought << " of " << species;
  EXPECT_LT(share, 0.40) << brought << " of " << species;
}

// In the boss battle the fighter and the boss fill their bars every frame, also while an attack
// is under way; when both bars are full in the same frame the fighter attacks first and the
// boss, whose full bar is kept, in the next frame, while the fighter is still lunging.
TEST_F(FightRulesTest, BossBattleBarsGrowDuringAttacksAndTheFighterGoesFirst) {
  record().friend_level() = {30, 30, 30};
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  BossMonster& warlock = *boss->boss_monster;
  // The boss has grown and the first friend's monster has landed.
  const std::shared_ptr<Monster> fighter = AwaitIdleFighter(*boss);
  ASSERT_NE(fighter, nullptr);
  ASSERT_EQ(fighter->action, 0);

  boss->points.action_point_ally = boss->points.action_point_enemy = BattleRules::FULL_ACTION - 1;
  const int32_t boss_vitality = warlock.current_vitality;
  const int32_t fighter_vitality = fighter->current_vitality;
  Frames(1);
  // The fighter lunges; the boss's bar stays full.
  EXPECT_GT(fighter->action, 0);
  EXPECT_EQ(fighter->current_vitality, fighter_vitality);
  EXPECT_LT(boss->points.action_point_ally, BattleRules::FULL_ACTION);
  EXPECT_GE(boss->points.action_point_enemy, BattleRules::FULL_ACTION);
  int32_t ally_points = boss->points.action_point_ally;
  Frames(1);
  // The boss strikes at once though the fighter is busy, and the fighter's bar went on filling.
  EXPECT_GT(fighter->action, 0);
  EXPECT_LT(boss->points.action_point_enemy, BattleRules::FULL_ACTION);
  EXPECT_LT(fighter->current_vitality, fighter_vitality);
  EXPECT_GT(boss->points.action_point_ally, ally_points);
  EXPECT_EQ(warlock.current_vitality, boss_vitality);  // the lunge has not landed yet
  // The bar keeps filling every frame of the lunge.
  for (int i = 0; i < 3 && fighter->action > 0; ++i) {
    ally_points = boss->points.action_point_ally;
    Frames(1);
    EXPECT_EQ(boss->points.action_point_ally, ally_points + boss->points.speed_ally);
    EXPECT_GE(boss->points.speed_ally, 166);
  }
  // A hit on the boss shows its damage twice: on the boss's panel and on the field.
  for (int i = 0; i < 30 && warlock.current_vitality == boss_vitality; ++i) Frames(1);
  const std::string dealt = std::to_string(boss_vitality - warlock.current_vitality);
  const auto shows = [&](engine::RectTransform* under) {
    std::vector<engine::Text*> texts;
    under->gameObject()->GetComponentsInChildren<engine::Text>(texts, false);
    return std::any_of(texts.begin(), texts.end(),
                       [&](engine::Text* t) { return t->text() == dealt; });
  };
  EXPECT_TRUE(shows(warlock.panel().rect_transform())) << dealt;
  EXPECT_TRUE(shows(boss->rect_transform_BattleField.get())) << dealt;
}

// The two panels of a boss fight: in portrait the boss's at the top and the challenger's at the
// bottom, both centred; on a wide screen the boss's at the left and the challenger's at the
// right, at one height; both on the screen.
TEST_F(FightRulesTest, BossFightPanelsStandApartOnBothScreens) {
  record().friend_level() = {30, 30, 30};
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  for (int i = 0; i < 900 && !boss->monster_AllyFighter; ++i) Frames(1);
  ASSERT_NE(boss->monster_AllyFighter, nullptr);
  for (const engine::Vec2 screen : {engine::Vec2{540, 960}, engine::Vec2{960, 540}}) {
    SCOPED_TRACE(screen.x > screen.y ? "landscape" : "portrait");
    engine::App::SetScreenSize(screen);
    Seconds(0.5f);
    engine::Vec2 top, bottom;
    ASSERT_TRUE(
        engine::UISystem::ScreenCenterOf(*boss->boss_monster->panel().rect_transform(), top));
    ASSERT_TRUE(engine::UISystem::ScreenCenterOf(
        *boss->monster_AllyFighter->panel().rect_transform(), bottom));
    for (const engine::Vec2 c : {top, bottom}) {
      EXPECT_GT(c.x, 0);
      EXPECT_LT(c.x, screen.x);
      EXPECT_GT(c.y, 0);
      EXPECT_LT(c.y, screen.y);
    }
    if (screen.x < screen.y) {
      EXPECT_NEAR(top.x, screen.x / 2, 1);
      EXPECT_NEAR(bottom.x, screen.x / 2, 1);
      EXPECT_LT(top.y + screen.y / 3, bottom.y);  // y grows downward on the screen
    } else {
      EXPECT_NEAR(top.y, bottom.y, 1);
      EXPECT_LT(top.x + screen.x / 3, bottom.x);
    }
  }
  engine::App::SetScreenSize({540, 960});
}

// Beating the final world's boss moves the tutorial from its step 6 to 7 only: an earlier step
// stays, and so does a later one.
TEST_F(FightRulesTest, TheEndingMovesTheTutorialFromSixToSevenOnly) {
  const std::pair<int32_t, int32_t> cases[] = {{6, 7}, {8, 8}, {5, 5}};
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE("tutorial step " + std::to_string(before));
    record().set_world_number(4);
    record().set_chapter_number(100);
    record().set_tutorial_flag(before);
    record().set_boss_damage(32000);  // beaten in earlier tries: it falls once grown
    Boss* boss = OpenBoss();
    ASSERT_NE(boss, nullptr);
    for (int i = 0; i < static_cast<int>(30 / kDt) && !DialogOpen(); ++i) Frames(1);
    CloseUntil("Narration", "Boss");
    EXPECT_EQ(record().tutorial_flag(), after);
    EXPECT_EQ(Stored()["tf"], after);
    EXPECT_EQ(record().world_number(), 5);
    SceneController::ChangeScene("Adventure", "Narration");
    Seconds(1.5f);
  }
}

// Own monsters beaten in a boss battle grow as if their jewel had been collected, and the new
// level is stored; beaten in the boss rush they do not grow. Either loss is stored before its
// dialog shows.
TEST_F(FightRulesTest, OwnMonstersBeatenByABossGrowButNotInTheRush) {
  for (const bool rush : {false, true}) {
    SCOPED_TRACE(rush ? "boss rush" : "boss battle");
    record().friend_level() = {1, 1, 1};
    record().rank() = {60, 60, 60, 60, 60};
    const std::vector<int32_t> own = {3, 6, 9};
    for (int32_t id : own) GameStatus::SetMonsterLevel(id, 1);
    const int32_t losses = record().lose_count();
    header.messages.clear();
    if (rush) {
      ASSERT_NE(OpenRush(), nullptr);
      for (int i = 0; i < static_cast<int>(300 / kDt) && !DialogOpen(); ++i) Frames(1);
      ASSERT_EQ(DialogTitle(), "Finish!");
      EXPECT_EQ(Stored()["lc"], losses + 1);  // kept before the dialog
      CloseUntil("MainMenu", "BossRush");
    } else {
      ASSERT_NE(OpenBoss(), nullptr);
      for (int i = 0; i < static_cast<int>(300 / kDt) && !DialogOpen(); ++i) Frames(1);
      ASSERT_EQ(DialogTitle(), "You Lost...");
      EXPECT_EQ(Stored()["lc"], losses + 1);  // kept before the dialog
      CloseUntil("Adventure", "Boss");
    }
    const nlohmann::json stored = Stored();
    for (int32_t id : own) {
      const auto& m = GameStatus::monsters().at(static_cast<size_t>(id));
      SCOPED_TRACE("monster " + std::to_string(id));
      const int32_t grown = rush ? 1 : (1 + m->max_level() + 1) / 2;
      EXPECT_EQ(m->level(), grown);
      // The header tells of each growth.
      const std::string told = "<i>" + m->e_name_short() + "</i> has grown up!";
      EXPECT_EQ(std::count_if(
                    header.messages.begin(), header.messages.end(),
                    [&told](const std::string& t) { return t.find(told) != std::string::npos; }),
                rush ? 0 : 1);
      EXPECT_EQ(record().monster_level()[static_cast<size_t>(id)], grown);
      EXPECT_EQ(stored["ml"][static_cast<size_t>(id)], grown);
    }
  }
}

// A friend's picture shows only from the moment its friend comes to help until it has gone
// again: none while the boss grows, and each leaves as the next friend comes. It comes in over
// the fighters and hops at its spot.
TEST_F(FightRulesTest, EachFriendsPictureShowsWhileItsFriendHelps) {
  record().friend_level() = {10, 10, 10};  // each helps a few seconds, long enough to hop
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  const auto shown = [boss](size_t f) {
    return boss->game_object_Friend[f] && boss->game_object_Friend[f]->activeInHierarchy();
  };
  std::array<int, 3> came{-1, -1, -1}, went{-1, -1, -1};
  std::array<bool, 3> shouted{false, false, false};   // "Go!" as it sends a monster in
  std::array<bool, 3> in_front{false, false, false};  // drawn over the fighters as it comes
  std::array<std::vector<Vec3>, 3> spot;              // two seconds at its spot
  int frame = 0;
  for (; frame < static_cast<int>(240 / kDt) && !DialogOpen(); ++frame) {
    Frames(1);
    for (size_t f = 0; f < 3; ++f) {
      const bool helping = boss->friend_number == static_cast<int32_t>(f);
      if (helping && came[f] < 0) came[f] = frame;
      if (helping && boss->rect_transform_ImageFriend[f]) {
        std::vector<engine::Text*> texts;
        boss->rect_transform_ImageFriend[f]->gameObject()->GetComponentsInChildren<engine::Text>(
            texts, false);
        for (engine::Text* t : texts) shouted[f] = shouted[f] || t->text() == "Go!";
      }
      if (boss->friend_number > static_cast<int32_t>(f) && went[f] < 0) went[f] = frame;
      if (boss->friend_number < static_cast<int32_t>(f)) {
        EXPECT_FALSE(shown(f)) << "friend " << f << " before its turn, frame " << frame;
      }
      if (helping) {
        EXPECT_TRUE(shown(f)) << "friend " << f << " helping, frame " << frame;
      }
      if (helping && frame == came[f]) {
        engine::RectTransform* picture = boss->rect_transform_ImageFriend[f].get();
        // Over the boss and every monster still on the field, but for the one it sends in now.
        std::vector<const engine::RectTransform*> fighters{
            boss->boss_monster->entity().rect_transform_Anchor()};
        for (const auto& side : boss->monsters_Allies)
          for (const auto& m : side)
            if (m != boss->monster_AllyFighter)
              fighters.push_back(m->entity().rect_transform_Anchor());
        in_front[f] = true;
        for (const engine::RectTransform* other : fighters)
          if (other && other->parent() == picture->parent() &&
              other->gameObject()->activeInHierarchy())
            in_front[f] = in_front[f] && picture->GetSiblingIndex() > other->GetSiblingIndex();
      }
      // It comes in from the right edge of the field to its spot (where it hops a little).
      if (helping && frame == came[f] + 40) {
        EXPECT_NEAR(boss->rect_transform_ImageFriend[f]->localPosition().x, 436, 50) << f;
      }
      if (helping && frame >= came[f] + 40 && frame < came[f] + 40 + static_cast<int>(2 / kDt))
        spot[f].push_back(boss->rect_transform_ImageFriend[f]->localPosition());
      // Its way out takes half a second.
      if (went[f] >= 0 && frame > went[f] + 40) {
        EXPECT_FALSE(shown(f)) << "friend " << f << " gone, frame " << frame;
      }
    }
  }
  for (size_t f = 0; f < 3; ++f) {
    EXPECT_GE(came[f], 0) << f;
    EXPECT_GE(went[f], 0) << f;
    EXPECT_TRUE(shouted[f]) << f;
    EXPECT_TRUE(in_front[f]) << f;
    // At its spot it hops on: up and back down, a hop every half second.
    ASSERT_EQ(spot[f].size(), static_cast<size_t>(2 / kDt)) << f;
    const Hops hops = HopsOf(spot[f]);
    EXPECT_GT(hops.height, 10) << f;
    EXPECT_LT(hops.height, 20) << f;
    ASSERT_GE(hops.periods.size(), 2u) << f;
    for (float period : hops.periods) EXPECT_NEAR(period, 0.5f, 0.05f) << f;
  }
  EXPECT_GT(came[0], static_cast<int>(4 / kDt)) << "the first comes once the boss has grown";
}

// A full bar attacks from exactly the full value on, the fighter's as the boss's, and spends the
// full value.
TEST_F(FightRulesTest, ABossBattleBarAttacksAtExactlyTheFullValue) {
  record().friend_level() = {30, 30, 30};
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  BossMonster& warlock = *boss->boss_monster;
  const std::shared_ptr<Monster> fighter = AwaitIdleFighter(*boss);
  ASSERT_NE(fighter, nullptr);
  ASSERT_EQ(fighter->action, 0);
  const BattleRules::Gains gains = BattleRules::ScaleSpeeds(
      fighter->current_speed, warlock.current_speed, BattleRules::kBossBattle);

  // The boss first: its blow lands in the frame its bar fills.
  boss->points.action_point_ally = 0;
  boss->points.action_point_enemy = BattleRules::FULL_ACTION - gains.enemy;
  const int32_t fighter_vitality = fighter->current_vitality;
  Frames(1);
  EXPECT_EQ(boss->points.action_point_enemy, 0);
  EXPECT_LT(fighter->current_vitality, fighter_vitality) << "the boss struck";
  ASSERT_FALSE(fighter->is_dead());
  ASSERT_TRUE(UntilIdle(*fighter, 120));

  boss->points.action_point_ally = BattleRules::FULL_ACTION - gains.ally;
  boss->points.action_point_enemy = 0;
  Frames(1);
  EXPECT_EQ(boss->points.action_point_ally, 0);
  EXPECT_GT(fighter->action, 0) << "the fighter lunges";
  // The bars show the points every frame.
  Frames(1);
  EXPECT_FLOAT_EQ(boss->slider_ActionBar_Ally->value(),
                  static_cast<float>(boss->points.action_point_ally));
  EXPECT_FLOAT_EQ(boss->slider_ActionBar_Enemy->value(),
                  static_cast<float>(boss->points.action_point_enemy));
  EXPECT_GT(boss->points.action_point_ally, 0);
}

// A fighter's panel slides in from the right edge to its place as the fighter comes, and when
// the fighter is beaten slides off to the left and hides.
TEST_F(FightRulesTest, AFightersPanelSlidesInFromTheRightAndOutToTheLeft) {
  record().friend_level() = {1, 1, 1};
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  for (int i = 0; i < 900 && !boss->monster_AllyFighter; ++i) Frames(1);
  const std::shared_ptr<Monster> fighter = boss->monster_AllyFighter;
  ASSERT_NE(fighter, nullptr);
  engine::RectTransform* panel = fighter->panel().rect_transform();
  const Vec3 place =
      BossFight::FighterPanelPosition(boss->rect_transform_BattleField.get()->size());
  EXPECT_GT(panel->localPosition().x, place.x + 500) << "it comes from the right";
  Frames(12);
  EXPECT_NEAR(panel->localPosition().x, place.x, 1);
  EXPECT_NEAR(panel->localPosition().y, place.y, 1);
  EXPECT_EQ(panel->localScale(), (Vec3{1, 1, 1}));
  EXPECT_TRUE(fighter->panel().game_object()->activeInHierarchy());

  for (int i = 0; i < 1800 && !fighter->is_dead(); ++i) Frames(1);
  ASSERT_TRUE(fighter->is_dead());
  float leftmost = panel->localPosition().x;
  for (int i = 0; i < 18; ++i) {
    Frames(1);
    leftmost = std::min(leftmost, panel->localPosition().x);
  }
  EXPECT_LT(leftmost, place.x - 500) << "it goes off to the left";
  EXPECT_FALSE(fighter->panel().game_object()->activeSelf());
}

// The screen shakes at the end of a boss battle, long at a win, which also lights the screen up,
// and briefly at a loss.
TEST_F(FightRulesTest, ABossBattleEndsWithTheScreenShakingAndAWinWithALight) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "a win" : "a loss");
    if (win) {
      for (int32_t id : {0, 1, 8}) GameStatus::SetMonsterLevel(id, 60);
      record().rank() = {60, 60, 60, 60, 60};
      record().set_boss_damage(2000);
    } else {
      // Weak own monsters after the friends: the loss comes after the last change of helper,
      // whose own short shake is over by then.
      for (int32_t id : {0, 1, 8}) GameStatus::SetMonsterLevel(id, 1);
      record().friend_level() = {1, 1, 1};
      record().set_boss_damage(0);
    }
    Boss* boss = OpenBoss();
    ASSERT_NE(boss, nullptr);
    engine::RectTransform* background = boss->rect_transform_Background.get();
    const auto ended = [&] {
      return boss->boss_monster->is_dead() ||
             (boss->friend_number == Boss::OWN_MONSTERS && !boss->monster_AllyFighter);
    };
    std::vector<int> moving;
    int end = -1;
    bool lit = false;
    for (int frame = 0; frame < static_cast<int>(240 / kDt) && !DialogOpen(); ++frame) {
      Frames(1);
      if (end < 0 && ended()) end = frame;
      if (background->localPosition() != Vec3{0, 0, 0}) moving.push_back(frame);
      if (end >= 0 && light->transform().localScale().x > 0.5f &&
          light->GetComponent<engine::Image>()->color == engine::Color{1, 1, 1, 1})
        lit = true;
    }
    ASSERT_GE(end, 0);
    // The last frame the background is off its place, in seconds after the end: the win's
    // shake lasts five seconds, the loss's one.
    ASSERT_FALSE(moving.empty());
    EXPECT_LT(moving.front(), 30) << "the boss's arrival shakes the screen";
    const float last = static_cast<float>(moving.back() - end) * kDt;
    if (win) {
      EXPECT_GT(last, 4.0f);
    } else {
      EXPECT_GT(last, 0.5f);
      EXPECT_LT(last, 1.2f);
    }
    EXPECT_EQ(lit, win);
    CloseUntil("Adventure", "Boss");
  }
}

// Every fighter's picture is made with the field and hidden there: until the first one is sent
// in, only the boss stands on the field.
TEST_F(FightRulesTest, UntilTheFirstFighterComesOnlyTheBossStandsOnTheField) {
  record().friend_level() = {30, 30, 30};
  Boss* boss = OpenBoss();
  ASSERT_NE(boss, nullptr);
  engine::RectTransform* field = boss->rect_transform_BattleField.get();
  int pictures = 0;
  for (size_t c = 0; c < field->childCount(); ++c)
    pictures += field->GetChild(c)->gameObject()->name == "Panel_MonsterBattleEntity";
  EXPECT_GT(pictures, 3) << "the boss's and the fighters'";
  for (int i = 0; i < 240 && !boss->monster_AllyFighter; ++i) {
    Frames(1);
    int shown = 0;
    for (size_t c = 0; c < field->childCount(); ++c) {
      engine::GameObject* o = field->GetChild(c)->gameObject();
      shown += o->activeSelf() && o->name == "Panel_MonsterBattleEntity";
    }
    ASSERT_EQ(shown, 1) << "frame " << i;
  }
}

// ---- The boss rush ----

// The next stage's boss is made ahead and kept hidden: over the new record's dialog between two
// stages the beaten boss has gone and the next one shows nothing yet.
TEST_F(FightRulesTest, TheRushsNextBossStaysHiddenUntilItsStage) {
  record().set_boss_rush_record(0);
  GameStatus::SetMonsterLevel(12, 2000);
  record().rank() = {2000, 2000, 2000, 2000, 2000};
  BossRush* rush = OpenRush();
  ASSERT_NE(rush, nullptr);
  for (int i = 0; i < static_cast<int>(120 / kDt) && !DialogOpen(); ++i) Frames(1);
  ASSERT_TRUE(DialogOpen());
  ASSERT_EQ(DialogTitle(), "New Record!");
  engine::RectTransform* status = rush->rect_transform_BattleStatus.get();
  int boss_panels = 0, shown = 0;
  for (size_t c = 0; c < status->childCount(); ++c) {
    engine::GameObject* panel = status->GetChild(c)->gameObject();
    if (panel->name != "BossPanel") continue;
    ++boss_panels;
    shown += panel->activeSelf();
  }
  EXPECT_EQ(boss_panels, 2) << "the beaten boss's and the next one's";
  EXPECT_EQ(shown, 0);
}

// The rush's stages are the worlds in turn: the fourth (stage 3) is a final world with its final
// boss, the stages around it are not; the fighter who beats a boss goes on into the next stage
// with the vitality it has left (nothing heals it); each win is stored at once; and a tap on any
// stage's boss deals 0 to the player's own world number, not the stage's.
TEST_F(FightRulesTest, TheRushGoesThroughTheWorldsAndNothingHealsBetweenStages) {
  record().set_world_number(3);
  record().set_boss_rush_record(99);  // no record dialogs between the stages
  GameStatus::SetMonsterLevel(12, 2000);
  record().rank() = {2000, 2000, 2000, 2000, 2000};
  const int32_t wins = record().win_count();
  BossRush* rush = OpenRush();
  ASSERT_NE(rush, nullptr);

  // Taps while the first boss grows and nobody is on the field yet.
  Seconds(1.2f);
  BossMonster& first = *rush->boss_monster;
  std::set<int32_t> dealt;
  for (int i = 0; i < 40; ++i) {
    const int32_t before = first.current_vitality;
    Tap(first.entity().image_Monster()->gameObject());
    dealt.insert(before - first.current_vitality);
  }
  EXPECT_EQ(rush->monster_AllyFighter, nullptr);
  EXPECT_EQ(dealt, (std::set<int32_t>{0, 1, 2, 3}));

  std::vector<bool> final_boss;
  int32_t stage = -1;
  std::shared_ptr<Monster> fighter;
  int32_t vitality = 0;
  bool hit = false;
  int xp_texts = 0;  // the XP each win earns floats over the screen
  for (int i = 0; i < static_cast<int>(600 / kDt) && rush->boss_number < 5 && !DialogOpen(); ++i) {
    Frames(1);
    std::vector<engine::Text*> texts;
    effect->GetComponentsInChildren<engine::Text>(texts, false);
    for (engine::Text* t : texts) {
      const std::string& shown = t->text();
      xp_texts += shown.size() > 3 && shown.compare(shown.size() - 3, 3, " XP") == 0;
    }
    if (rush->boss_number != stage && rush->boss_monster &&
        static_cast<int32_t>(rush->bosses().size()) == rush->boss_number + 1) {
      stage = rush->boss_number;
      final_boss.push_back(rush->boss_monster->sprite() == ResourceManager::sprite_FinalWarlock);
      // Each boss beaten is stored before the next stage begins.
      if (stage > 0) {
        EXPECT_EQ(Stored()["wc"], wins + stage);
      }
    }
    // One fighter through every stage, whose vitality only ever falls.
    if (!rush->monster_AllyFighter) continue;
    if (!fighter) {
      fighter = rush->monster_AllyFighter;
      vitality = fighter->current_vitality;
    }
    ASSERT_EQ(rush->monster_AllyFighter, fighter) << "stage " << stage;
    ASSERT_LE(fighter->current_vitality, vitality) << "healed in stage " << stage;
    hit = hit || fighter->current_vitality < vitality;
    vitality = fighter->current_vitality;
  }
  ASSERT_GE(final_boss.size(), 5u);
  EXPECT_EQ(final_boss, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_TRUE(hit) << "the bosses should have hit the fighter";
  EXPECT_GT(xp_texts, 0);
}

}  // namespace
}  // namespace jewelkin
