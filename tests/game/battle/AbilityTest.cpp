#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/game/battle/BattleFixture.h"

namespace jewelkin {
namespace {

using testing::BattleFixture;

class AbilityTest : public BattleFixture {};

TEST_F(AbilityTest, TextsInBothLanguages) {
  Catalogue({Row(0, "木", 1, 2, 1, 2, 1, "仲", "速"), Row(1, "金", 1, 2, 1, 2, 1, "敵", "攻"),
             Row(2, "木", 1, 2, 1, 2, 1, "自", "防"), Row(3, "水", 1, 2, 1, 2, 1, "自", "攻"),
             Row(4, "土", 1, 2, 1, 2, 1, "敵", "防"), Row(5, "火", 1, 2, 1, 2, 1, "仲", "攻")});
  struct Case {
    int32_t id, level;
    const char *value_text, *english, *japanese;
  };
  const Case cases[] = {
      {0, 5, "Spd +10", "This gives a +10 bonus to Speed\nto each ㊋Fire color ally.",
       "㊋火行カラーの味方全員に、\n+10 の速度ボーナスを与える"},
      {1, 6, "Atk -12", "This gives a -12 penalty to Attack\nto each ㊍Wood color enemy.",
       "㊍木行カラーの敵全員に、\n-12 の攻撃力ペナルティを与える"},
      {2, 4, "Def +8", "This takes a +8 bonus to Defense\nfor each ㊌Water color enemy.",
       "㊌水行カラーの敵1体につき、\n自身に +8 の防御力ボーナスを得る"},
      {3, 1, "Atk +2", "This takes a +2 bonus to Attack\nfor each ㊎Metal color enemy.",
       "㊎金行カラーの敵1体につき、\n自身に +2 の攻撃力ボーナスを得る"},
      {4, 7, "Def -14", "This gives a -14 penalty to Defense\nto each ㊌Water color enemy.",
       "㊌水行カラーの敵全員に、\n-14 の防御力ペナルティを与える"},
      {5, 3, "Atk +6", "This gives a +6 bonus to Attack\nto each ㊏Earth color ally.",
       "㊏土行カラーの味方全員に、\n+6 の攻撃力ボーナスを与える"},
  };
  for (const Case& c : cases) {
    const auto m = New(c.id, c.level, Camp::Enemy);
    EXPECT_EQ(m->ability_value(), 2 * c.level);
    EXPECT_EQ(m->ability_value_text(), c.value_text);
    EXPECT_EQ(m->e_ability_detail(), c.english);
    EXPECT_EQ(m->j_ability_detail(), c.japanese);
  }
  const auto wood = New(0, 5, Camp::Enemy);
  EXPECT_EQ(wood->ability_name_and_detail(),
            std::string("㊍<i>Beast 0 / モンスター0</i>\n\n<i>Skill 0 / 能力0</i>\n\n") +
                cases[0].english + "\n\n" + cases[0].japanese);

  // An attribute an ability cannot change gives no description and no short name.
  BaseMonster odd = *wood->base_monster;
  odd.ability_attribute = Attribute::Vitality;
  wood->base_monster = std::make_shared<const BaseMonster>(odd);
  EXPECT_EQ(wood->e_ability_detail(), "");
  EXPECT_EQ(wood->j_ability_detail(), "");
  EXPECT_EQ(wood->ability_value_text(), "+10");
}

TEST_F(AbilityTest, ValueFollowsTheSkillRankForOwnMonsters) {
  Catalogue({Row(0, "火", 1, 2, 1, 2, 1, "仲", "攻")});
  GameStatus::user_status->rank()[static_cast<int>(Element::Fire)] = 8;
  const auto own = New(0, 3, Camp::Self);
  EXPECT_EQ(own->ability_value(), 16);
  EXPECT_EQ(New(0, 3, Camp::Ally)->ability_value(), 6);
  GameStatus::user_status->rank()[static_cast<int>(Element::Fire)] = 9;  // read when built
  EXPECT_EQ(own->e_ability_detail(),
            "This gives a +18 bonus to Attack\nto each ㊏Earth color ally.");
}

TEST_F(AbilityTest, AppliesAlongTheElementCycles) {
  // 0 Metal lowering Wood attack; 1 Water counting Metal; 2 Wood, 3 Metal, 4 Fire bystanders;
  // 5 Earth raising Metal speed of its own side.
  Catalogue({Row(0, "金", 1, 3, 3, 3, 3, "敵", "攻"), Row(1, "水", 1, 3, 3, 3, 3, "自", "防"),
             Row(2, "木", 1, 3, 3, 3, 3), Row(3, "金", 1, 3, 3, 3, 3), Row(4, "火", 1, 3, 3, 3, 3),
             Row(5, "土", 1, 3, 3, 3, 3, "仲", "速")});
  const auto lowerer = New(0, 6, Camp::Enemy);  // v = 12
  BattleStatus::enemies = {lowerer, New(3, 10, Camp::Enemy), New(5, 4, Camp::Enemy)};
  const auto wood1 = New(2, 10, Camp::Self), wood2 = New(2, 10, Camp::Self);
  const auto fire = New(4, 10, Camp::Self);
  wood2->current_vitality = 0;  // beaten monsters count like the others
  BattleStatus::allies = {wood1, fire, wood2};
  lowerer->ApplyAbility(false);
  EXPECT_EQ(wood1->current_attack, 30 - 12);
  EXPECT_EQ(wood2->current_attack, 30 - 12);
  EXPECT_EQ(fire->current_attack, 30);
  lowerer->ApplyAbility(false);  // not clamped: abilities add up
  EXPECT_EQ(wood1->current_attack, 30 - 24);

  // An opponent raising its own side: the Metal enemy gains, the player's side does not.
  const auto raiser = BattleStatus::enemies[2];
  raiser->ApplyAbility(false);
  EXPECT_EQ(BattleStatus::enemies[1]->current_speed, 30 + 8);
  EXPECT_EQ(raiser->current_speed, 12);
  for (const auto& m : BattleStatus::allies) EXPECT_EQ(m->current_speed, 30);

  // The player's Water monster facing two Metal opponents gains twice, then none: nothing.
  const auto water = New(1, 2, Camp::Enemy);  // stands in as a friend's monster below
  water->camp = Camp::Ally;
  BattleStatus::enemies = {New(3, 1, Camp::Enemy), New(2, 1, Camp::Enemy), New(3, 1, Camp::Enemy)};
  water->ApplyAbility(false);
  EXPECT_EQ(water->current_defense, 6 + 2 * 4);
  water->ResetBattleData();
  BattleStatus::enemies = {New(2, 1, Camp::Enemy), New(4, 1, Camp::Enemy), New(2, 1, Camp::Enemy)};
  water->ApplyAbility(false);
  EXPECT_EQ(water->current_defense, 6);
}

TEST_F(AbilityTest, ABeatenMemberIsRaisedLikeTheOthersAndStaysBeaten) {
  // 0 Fire raising Earth attack on its own side; 1 Earth; 2 Water counting Metal opponents.
  Catalogue({Row(0, "火", 1, 3, 3, 3, 3, "仲", "攻"), Row(1, "土", 1, 3, 3, 3, 3),
             Row(2, "水", 1, 3, 3, 3, 3, "自", "速"), Row(3, "金", 1, 3, 3, 3, 3)});
  const auto fire = New(0, 4, Camp::Ally);  // v = 8
  const auto beaten = New(1, 5, Camp::Ally);
  const auto water = New(2, 5, Camp::Ally);  // v = 10
  beaten->current_vitality = 0;
  water->current_vitality = 0;
  BattleStatus::allies = {fire, beaten, water};
  BattleStatus::enemies = {New(3, 1, Camp::Enemy), New(3, 1, Camp::Enemy), New(1, 1, Camp::Enemy)};
  for (const auto& m : BattleStatus::allies) m->ApplyAbility(false);
  BattleStatus::UpdateAllMonstersBattleStatus();
  EXPECT_EQ(beaten->current_attack, 15 + 8);
  EXPECT_EQ(water->current_speed, 15 + 2 * 10);
  // Abilities change attack, defense and speed only: the beaten stay beaten.
  for (const auto& m : {beaten, water}) {
    EXPECT_EQ(m->current_vitality, 0);
    EXPECT_TRUE(m->is_dead());
    EXPECT_FALSE(m->panel().button()->interactable);
  }
}

TEST_F(AbilityTest, FlashShowsTheValueOnEachAffectedPanel) {
  Catalogue({Row(0, "水", 1, 3, 3, 3, 3, "自", "防"), Row(1, "金", 1, 3, 3, 3, 3),
             Row(2, "木", 1, 3, 3, 3, 3)});
  engine::GameObject* row = engine::GameObject::Create("Row");
  const auto water = New(0, 5, Camp::Self);  // own: v = twice the Water rank 5
  water->panel().rect_transform()->SetParent(&row->transform());
  BattleStatus::allies = {water};
  BattleStatus::enemies = {New(1, 1, Camp::Enemy), New(2, 1, Camp::Enemy), New(1, 1, Camp::Enemy)};
  water->ApplyAbility(true);
  EXPECT_EQ(water->current_defense, 15 + 2 * 10);
  std::vector<engine::Text*> texts;
  row->GetComponentsInChildren<engine::Text>(texts);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back()->text(), "Def +10 x2");  // the floating text beside the panel
  Frames(10);                                     // the panel pulses bigger, then back to its size
  EXPECT_GT(water->panel().rect_transform()->localScale().x, 1.0f);
  Frames(40);
  EXPECT_EQ(water->panel().rect_transform()->localScale(), (engine::Vec3{1, 1, 1}));

  // Nobody to count: nothing shown.
  BattleStatus::enemies = {New(2, 1, Camp::Enemy), New(2, 1, Camp::Enemy), New(2, 1, Camp::Enemy)};
  Frames(150);  // the earlier floating text is gone
  water->ApplyAbility(true);
  texts.clear();
  row->GetComponentsInChildren<engine::Text>(texts);
  for (engine::Text* t : texts) EXPECT_NE(t->text(), "Def +10");
}

}  // namespace
}  // namespace jewelkin
