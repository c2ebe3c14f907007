#include "game/battle/BattleRules.h"

#include <gtest/gtest.h>

#include "engine/platform/Random.h"
#include "game/monsters/DamageRules.h"
#include "game/state/NumberFormat.h"
#include "tests/game/battle/BattleFixture.h"

namespace jewelkin {
namespace {

using testing::BattleFixture;

TEST(BattleRules, SpeedsScaleInSinglePrecision) {
  struct Case {
    int32_t ally, enemy, gain_ally, gain_enemy;
  };
  const Case cases[] = {
      {50, 100, 100, 200},  // plain halving
      {10, 100, 66, 200},   // 20 is lifted to the floor of 66
      {-5, 20, 66, 200},    // both lifted by 6 to 1 and 26: 7 becomes 66
      {50, 97, 103, 199},   // the float product falls just short of 200
      {99, 1, 199, 66},     {171, 171, 199, 199},
      {179, 3, 199, 66},    {0, 0, 200, 200},     // both lifted to 1
      {100, 100, 200, 200}, {-10, -20, 200, 66},  // lifted by 21 to 11 and 1
      {65, 200, 66, 200},                         // a gain of exactly 65 is lifted
      {66, 200, 66, 200},   {67, 200, 67, 200},   // the floor itself and one above stay
  };
  for (const Case& c : cases) {
    const BattleRules::Gains g = BattleRules::ScaleSpeeds(c.ally, c.enemy);
    EXPECT_EQ(g.ally, c.gain_ally) << c.ally << " v " << c.enemy;
    EXPECT_EQ(g.enemy, c.gain_enemy) << c.ally << " v " << c.enemy;
  }
}

TEST(BattleRules, BossBattleSpeedsScaleTo500WithAFloorOf166) {
  struct Case {
    int32_t ally, enemy, gain_ally, gain_enemy;
  };
  const Case cases[] = {
      {64, 32, 500, 250},                          // plain halving
      {500, 20, 500, 166},                         // 20 lifts to the floor
      {500, 166, 500, 166}, {500, 165, 500, 166},  // exactly at the floor, one below it
      {50, 97, 257, 500},                          // the float product truncates
      {-5, 20, 166, 500},                          // both lifted by 6 to 1 and 26
      {0, 0, 500, 500},
  };
  for (const Case& c : cases) {
    const BattleRules::Gains g =
        BattleRules::ScaleSpeeds(c.ally, c.enemy, BattleRules::kBossBattle);
    EXPECT_EQ(g.ally, c.gain_ally) << c.ally << " v " << c.enemy;
    EXPECT_EQ(g.enemy, c.gain_enemy) << c.ally << " v " << c.enemy;
  }
}

TEST(BattleRules, FriendLevelRisesAtLeastByOneAndStopsAt9999) {
  const int32_t cases[][3] = {
      {40, 10, 25}, {5, 10, 11}, {1, 9999, 9999}, {30000, 9000, 9999},
      {11, 10, 11}, {1, 0, 1},   {41, 10, 25},  // an odd sum is cut toward zero, not rounded up
      {50, 11, 30}};
  for (const auto& c : cases) EXPECT_EQ(BattleRules::RaisedFriendLevel(c[0], c[1]), c[2]) << c[0];
}

TEST(BattleRules, NumbersAreGroupedInThrees) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {2440, "2,440"},
      {1234567, "1,234,567"},
      {18446744073709551615ull, "18,446,744,073,709,551,615"}};
  for (const auto& [v, s] : cases) EXPECT_EQ(FormatNumber(v), s);
}

class BattleOutcomeRules : public BattleFixture {};

TEST_F(BattleOutcomeRules, ExperienceIsSplitByTheMembersElements) {
  Catalogue(
      {Row(0, "火", 1, 2, 1, 2, 1), Row(1, "水", 1, 2, 1, 2, 1), Row(2, "木", 1, 2, 1, 2, 1)});
  const BattleStatus::MonsterList allies = {New(0, 3, Camp::Self), New(0, 4, Camp::Self),
                                            New(1, 5, Camp::Self)};
  const BattleStatus::MonsterList enemies = {New(2, 10, Camp::Enemy), New(2, 12, Camp::Enemy),
                                             New(2, 15, Camp::Enemy)};
  UserStatus& record = *GameStatus::user_status;
  record.experience_point() = {7, 0, 0, 0, 1, 100};
  const std::string message = BattleRules::EarnExperience(record, allies, enemies);
  EXPECT_EQ(message,
            "Earned XP / 獲得XP\n㊋ 2,440 XP\n㊌ 1,220 XP\n2,443 XP\n\n"
            "Also you collect enemy's jewels...\nさらに敵のジュエルを回収します...");
  EXPECT_EQ(record.experience_point(), (std::vector<uint64_t>{7, 2440, 0, 0, 1221, 2543}));
}

TEST_F(BattleOutcomeRules, FriendsMonstersEarnNothing) {
  Catalogue({Row(0, "土", 1, 2, 1, 2, 1)});
  const BattleStatus::MonsterList allies = {New(0, 3, Camp::Self), New(0, 4, Camp::Ally),
                                            New(0, 5, Camp::Ally)};
  const BattleStatus::MonsterList enemies = {New(0, 2, Camp::Enemy), New(0, 3, Camp::Enemy),
                                             New(0, 4, Camp::Enemy)};
  UserStatus& record = *GameStatus::user_status;
  const std::string message = BattleRules::EarnExperience(record, allies, enemies);
  // 8 + 27 + 64 = 99: a fifth (19) to Earth, the other 80 to the pool.
  EXPECT_EQ(message.substr(0, message.find("\n\n")), "Earned XP / 獲得XP\n㊏ 19 XP\n80 XP");
  EXPECT_EQ(record.experience_point()[2], 19u);
  EXPECT_EQ(record.experience_point()[5], 80u);
}

// A lone member of any element earns a fifth of the experience into its element's pool, the
// rest going to the common one.
TEST_F(BattleOutcomeRules, EveryElementsMemberEarnsIntoItsOwnPool) {
  const char* elements[] = {"木", "火", "土", "金", "水"};
  const char* emoji[] = {"㊍", "㊋", "㊏", "㊎", "㊌"};
  for (size_t e = 0; e < 5; ++e) {
    SCOPED_TRACE(elements[e]);
    Catalogue({Row(0, elements[e], 1, 2, 1, 2, 1)});
    const BattleStatus::MonsterList allies = {New(0, 3, Camp::Self)};
    const BattleStatus::MonsterList enemies = {New(0, 2, Camp::Enemy), New(0, 3, Camp::Enemy),
                                               New(0, 4, Camp::Enemy)};
    UserStatus& record = *GameStatus::user_status;
    record.experience_point() = {0, 0, 0, 0, 0, 0};
    const std::string message = BattleRules::EarnExperience(record, allies, enemies);
    EXPECT_EQ(message.substr(0, message.find("\n\n")),
              std::string("Earned XP / 獲得XP\n") + emoji[e] + " 19 XP\n80 XP");
    std::vector<uint64_t> expected(6, 0);
    expected[e] = 19;
    expected[5] = 80;
    EXPECT_EQ(record.experience_point(), expected);
  }
}

TEST_F(BattleOutcomeRules, DamageAddsItsRandomPartEvenBelowDefense) {
  Catalogue({});
  engine::Random::InitState(7);
  bool seen_low = false, seen_high = false;
  for (int i = 0; i < 400; ++i) {
    const int32_t d = DamageRules::RollDamage(10, 25, 4, BattleStatus::rolls);
    ASSERT_GE(d, 0);
    ASSERT_LE(d, 4);
    seen_low |= d == 0;
    seen_high |= d == 4;
  }
  EXPECT_TRUE(seen_low && seen_high);  // both ends are reachable
  for (int i = 0; i < 200; ++i) {
    const int32_t d = DamageRules::RollDamage(30, 12, 3, BattleStatus::rolls);
    ASSERT_GE(d, 18);
    ASSERT_LE(d, 21);
  }
  // The draw is one integer from 0 to max_level, taken from the battle's own rolls: draws from
  // the shared generator in between change nothing.
  BattleStatus::rolls.Seed(99);
  const int32_t expected = 5 + BattleStatus::rolls.Range(0, 10);
  BattleStatus::rolls.Seed(99);
  engine::Random::value();
  EXPECT_EQ(DamageRules::RollDamage(20, 15, 9, BattleStatus::rolls), expected);
}

// The status area lies 240 units under the screen's top; the header's band reaches 248.
TEST(BattleRules, LineUpsLieWholeOnTheAreaApartAndClearOfTheHeaderEvenAStepForward) {
  constexpr int32_t w = 320, h = 370, gap = 20;
  constexpr float band = 8, step = 30;
  struct Box {
    float left, bottom, right, top;
  };
  for (const engine::Vec2 area : {engine::Vec2{1080, 1680}, engine::Vec2{1920, 840},
                                  engine::Vec2{2400, 840}, engine::Vec2{1080, 2000}}) {
    const float s = BattleRules::LineUpScale(area);
    EXPECT_EQ(s, area.x > area.y ? BattleRules::kWideScale : 1.f);
    std::vector<Box> boxes;
    for (const bool opponent : {false, true})
      for (int32_t i = 0; i < 3; ++i) {
        const engine::Vec3 p = BattleRules::LineUpPlace(opponent, i, area, w, h, gap);
        const Box b{(p.x - w / 2.f) * s, (p.y - h / 2.f) * s, (p.x + w / 2.f) * s,
                    (p.y + h / 2.f) * s};
        const std::string what = std::to_string(area.x) + " x " + std::to_string(area.y) +
                                 (opponent ? " opponent " : " member ") + std::to_string(i);
        // A member steps up, an opponent down.
        const float up = opponent ? 0 : step * s, down = opponent ? step * s : 0;
        EXPECT_GE(b.left, 0) << what;
        EXPECT_LE(b.right, area.x) << what;
        EXPECT_GE(b.bottom - down, 0) << what;
        EXPECT_LE(b.top + up, area.y - band) << what;
        for (const Box& o : boxes)
          EXPECT_FALSE(b.left < o.right && o.left < b.right && b.bottom < o.top && o.bottom < b.top)
              << what << " overlaps another panel";
        boxes.push_back(b);
      }
  }
  // Portrait keeps its rows: the members from the lower left, the opponents from the upper right.
  EXPECT_EQ(BattleRules::LineUpPlace(false, 0, {1080, 1680}, w, h, gap),
            (engine::Vec3{160, 185, 0}));
  EXPECT_EQ(BattleRules::LineUpPlace(true, 0, {1080, 1680}, w, h, gap),
            (engine::Vec3{920, 1475, 0}));
  // On a wide screen the third of each line-up stands centred under the first two.
  for (const bool opponent : {false, true}) {
    const engine::Vec2 wide{1920, 840};
    const engine::Vec3 a = BattleRules::LineUpPlace(opponent, 0, wide, w, h, gap);
    const engine::Vec3 b = BattleRules::LineUpPlace(opponent, 1, wide, w, h, gap);
    const engine::Vec3 c = BattleRules::LineUpPlace(opponent, 2, wide, w, h, gap);
    EXPECT_FLOAT_EQ(c.x, (a.x + b.x) / 2) << opponent;
    EXPECT_LT(c.y, a.y) << opponent;
  }
}

TEST(BattleRules, KnockBackStaysInsideTheField) {
  struct Case {
    engine::Vec3 p, v, clamped;
  };
  const Case cases[] = {
      {{250, -280, 0}, {120, -60, 0}, {50, -20, 0}},
      {{0, 0, 0}, {120, -60, 0}, {120, -60, 0}},
      {{-290, 290, 0}, {-40, 40, 0}, {-10, 10, 0}},
      {{310, 0, 0}, {10, 0, 0}, {-10, 0, 0}},  // already outside: pulled back to the edge
      // One axis at a time, the other well inside.
      {{250, 0, 0}, {100, 20, 0}, {50, 20, 0}},
      {{-250, 0, 0}, {-100, 20, 0}, {-50, 20, 0}},
      {{0, 250, 0}, {20, 100, 0}, {20, 50, 0}},
      {{0, -250, 0}, {20, -100, 0}, {20, -50, 0}},
  };
  for (const Case& c : cases) {
    const engine::Vec3 v = DamageRules::ClampKnockBack(c.p, c.v);
    EXPECT_FLOAT_EQ(v.x, c.clamped.x);
    EXPECT_FLOAT_EQ(v.y, c.clamped.y);
    EXPECT_FLOAT_EQ(v.z, 0);
  }
}

TEST(BattleRules, DamageNumberGrowsWithTheShareOfVitality) {
  const int32_t cases[][4] = {
      {0, 100, 40, 40},
      {50, 100, 40, 60},
      {100, 100, 40, 80},
      {250, 100, 40, 80},
      {33, 100, 30, 39},  // 1.33 x 30 = 39.9, cut toward zero
      {0, 0, 40, 80},     // no full vitality to compare with counts as a full hit
      // In sixteenths of the share, so that a fight draws a few sizes: 0.52 rounds to 8/16,
      // 0.53 to 8/16 too, 0.56 to 9/16 (a step of 4 at the template's 64).
      {52, 100, 64, 96},
      {53, 100, 64, 96},
      {56, 100, 64, 100},
      {3, 100, 64, 64},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DamageRules::DamageFontSize(c[0], c[1], c[2]), c[3]) << c[0];
}

}  // namespace
}  // namespace jewelkin
