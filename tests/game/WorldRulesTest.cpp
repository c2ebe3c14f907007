/*
 * Pins down the rules derived from the record's world, chapter, ranks and monster levels. Each
 * case sets the fields it needs on a fresh record and then asks GameStatus, which works from the
 * current record or from a world passed in. Worlds repeat in loops of four places, and that cycle
 * decides chapter spans, titles and backgrounds. Cases that involve chance seed the shared
 * generator first so that their draws repeat.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/platform/Random.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using testing::GameStateFixture;
using GS = GameStatus;

class WorldRulesTest : public GameStateFixture {
 protected:
  // The base fixture must be set up before the new game starts; afterwards record() has a record
  // to return.
  void SetUp() override {
    GameStateFixture::SetUp();
    StartNewGame();
  }
  UserStatus& record() { return *GS::user_status; }
};

// The four places span 16, 20, 28 and 36 chapters, so one loop is 100 chapters. World 6 is place 2
// of loop 2: its span 17 to 36 moves up by 100, to 117 to 136.
TEST_F(WorldRulesTest, PlaceLoopAndChapterSpans) {
  struct Case {
    int32_t world, place, loop;
    bool final_world;
    int32_t first, goal;
  };
  const Case cases[] = {
      {1, 1, 1, false, 1, 16},    {2, 2, 1, false, 17, 36},   {3, 3, 1, false, 37, 64},
      {4, 4, 1, true, 65, 100},   {5, 1, 2, false, 101, 116}, {6, 2, 2, false, 117, 136},
      {7, 3, 2, false, 137, 164}, {8, 4, 2, true, 165, 200},  {9, 1, 3, false, 201, 216},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GS::WorldNumber1234(c.world), c.place) << c.world;
    EXPECT_EQ(GS::WorldLoopCount(c.world), c.loop) << c.world;
    EXPECT_EQ(GS::IsFinalWorld(c.world), c.final_world) << c.world;
    EXPECT_EQ(GS::GoalChapter(c.world), c.goal) << c.world;
    record().set_world_number(c.world);  // -1 and no argument mean the current world
    EXPECT_EQ(GS::StartingChapter(), c.first) << c.world;
    EXPECT_EQ(GS::GoalChapter(), c.goal);
    EXPECT_EQ(GS::WorldNumber1234(-1), c.place);
    EXPECT_EQ(GS::IsFinalWorld(), c.final_world);
  }
  // World 0 has goal 0, which fits a world starting one chapter past the goal before it: world 1
  // starts at 0 + 1.
  EXPECT_EQ(GS::GoalChapter(0), 0);
}

TEST_F(WorldRulesTest, EnemyLevelLiesBetweenHalfTheChapterAndTheChapter) {
  engine::Random::InitState(42);
  record().set_chapter_number(1);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(GS::EnemyLevel(), 1);
  record().set_chapter_number(10);
  std::set<int32_t> seen;
  for (int i = 0; i < 500; ++i) seen.insert(GS::EnemyLevel());
  // Equality of the sets checks both bounds and that every level between them turns up within the
  // 500 draws.
  EXPECT_EQ(seen, (std::set<int32_t>{5, 6, 7, 8, 9, 10}));
  // One integer draw, upper end excluded.
  engine::Random::InitState(7);
  const int32_t expected = engine::Random::Range(5, 11);
  // Seeding again puts the generator back to the state the expected draw started from.
  engine::Random::InitState(7);
  EXPECT_EQ(GS::EnemyLevel(), expected);
}

// The largest stored world and chapter saturate instead of overflowing.
TEST_F(WorldRulesTest, ChapterArithmeticSaturatesAtTheLargestValues) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  record().set_world_number(kMax);
  EXPECT_EQ(GS::GoalChapter(), kMax);
  EXPECT_EQ(GS::StartingChapter(), kMax);
  EXPECT_EQ(GS::GoalChapter(kMax - 2), kMax);  // place 1 of its loop
  record().set_chapter_number(kMax);
  for (int i = 0; i < 20; ++i) {
    const int32_t level = GS::EnemyLevel();
    EXPECT_GE(level, kMax / 2 + 1);
    // The excluded upper end would be one past the chapter, which does not fit in int32_t. It
    // stays at the maximum, so here the chapter itself is never drawn, unlike at chapter 10.
    EXPECT_LT(level, kMax);
  }
}

TEST_F(WorldRulesTest, WorldTitlesAndBossNames) {
  // World 6 is loop 2, place 2, and the place selects the kind of land. The boss line is (6 - 1) %
  // 12 = 5, so bosses cycle over twelve worlds while places cycle over four.
  record().set_world_number(6);
  EXPECT_EQ(GS::WorldName(), "World  2 - 2\nLake of Warlock 5\n魔導士5の湖");
  const std::tuple<int32_t, std::string> cases[] = {
      {1, "World  1 - 1\nForest of Warlock 0\n魔導士0の森"},
      {3, "World  1 - 3\nSands of Warlock 2\n魔導士2の砂漠"},
      {4, "World  1 - 4\nHell Mountain of Warlock 3\n魔導士3の地獄山"},
      {13, "World  4 - 1\nForest of Warlock 0\n魔導士0の森"},  // 12 boss lines: back to the first
      {24, "World  6 - 4\nHell Mountain of Warlock 11\n魔導士11の地獄山"},
  };
  for (const auto& [world, title] : cases) {
    record().set_world_number(world);
    EXPECT_EQ(GS::WorldName(), title);
  }
  record().set_world_number(14);
  EXPECT_EQ(GS::BossEName(), "Warlock 1");
  EXPECT_EQ(GS::BossJName(), "魔導士1");
}

// The battle picture follows the place, and boss_2 belongs to the fourth place of each loop.
TEST_F(WorldRulesTest, Backgrounds) {
  const std::tuple<int32_t, std::string, std::string> cases[] = {
      {1, "world_1", "boss_1"}, {2, "world_2", "boss_1"}, {3, "world_3", "boss_1"},
      {4, "world_4", "boss_2"}, {5, "world_1", "boss_1"}, {8, "world_4", "boss_2"}};
  for (const auto& [world, battle, boss] : cases) {
    record().set_world_number(world);
    EXPECT_EQ(GS::BattleBackground()->path, "Sprites/Background/" + battle);
    EXPECT_EQ(GS::BossBackground()->path, "Sprites/Background/" + boss);
    EXPECT_EQ(GS::BossBackground(world)->path, "Sprites/Background/" + boss);
  }
  record().set_world_number(1);
  // A world passed in takes precedence over the current one, which is 1 here.
  EXPECT_EQ(GS::BossBackground(4)->path, "Sprites/Background/boss_2");
}

TEST_F(WorldRulesTest, ExperienceForTheNextRank) {
  for (int e = 0; e < 5; ++e) EXPECT_EQ(GS::XPForNextRank(static_cast<Element>(e)), 125u);
  // The cost is the cube of the rank: the starting rank 5 gives 125, and 9998 gives 999400119992.
  // From 9999 on it is the largest uint64_t, far above the experience cap, and negative ranks cost
  // 0.
  const std::pair<int32_t, uint64_t> cases[] = {{0, 0},
                                                {1, 1},
                                                {100, 1000000},
                                                {9998, 999400119992ull},
                                                {9999, 18446744073709551615ull},
                                                {2000000000, 18446744073709551615ull},
                                                {-3, 0}};
  for (const auto& [rank, xp] : cases) {
    record().rank()[2] = rank;
    EXPECT_EQ(GS::XPForNextRank(Element::Earth), xp) << rank;
  }
}

TEST_F(WorldRulesTest, TotalAssetsSumsRarityTimesLevelSquared) {
  EXPECT_EQ(GS::TotalAssets(), 0u);
  // Rows 6 to 10 of the fixture catalogue are rarity 2, rows 11 to 14 rarity 3.
  ASSERT_EQ(ResourceManager::base_monsters[11]->rarity, 3u);
  ASSERT_EQ(ResourceManager::base_monsters[6]->rarity, 2u);
  // Rarity 3 at level 4 gives 3 * 16 = 48; the second monster adds 2 * 100 = 200.
  GS::SetMonsterLevel(11, 4);
  EXPECT_EQ(GS::TotalAssets(), 48u);
  GS::SetMonsterLevel(6, 10);
  EXPECT_EQ(GS::TotalAssets(), 48u + 200u);
  // SetMonsterLevel has to change the record and the roster together, or a save and the running
  // game would disagree.
  EXPECT_EQ(record().monster_level()[6], 10);
  EXPECT_EQ(GS::monsters()[6]->level(), 10);
}

}  // namespace
}  // namespace jewelkin
