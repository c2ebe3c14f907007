/*
 * Checks the random draws of BaseMonster by seeding the shared engine generator and watching both
 * the results and how much of the random stream they use. Rarity odds are measured over many
 * draws, row choice is checked for evenness on the full catalogue, and a three-row catalogue
 * exercises the fallback between rarities. The generator and ResourceManager::base_monsters are
 * shared state, so a test seeds the one and loads the other before it relies on them.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/platform/Random.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using testing::GameStateFixture;

class BaseMonsterDrawTest : public GameStateFixture {
 protected:
  // How many raw draws a call took from the shared generator.
  template <typename F>
  static int DrawsTakenBy(F call) {
    // The value that follows the call marks its place in the stream: replaying the same seed and
    // counting the values before that mark gives the number drawn. A call that draws nothing
    // leaves the first value next, so the count is 0; -1 means the mark was not found among the
    // first 100. The generator is left moved on, so a test seeds again before its own draws.
    engine::Random::InitState(99);
    call();
    const uint32_t next = engine::Random::NextUInt32();
    engine::Random::InitState(99);
    for (int n = 0; n < 100; ++n)
      if (engine::Random::NextUInt32() == next) return n;
    return -1;
  }
};

TEST_F(BaseMonsterDrawTest, DrawRarityFollowsItsOddsAndDrawsAtMostWhatItNeeds) {
  EXPECT_EQ(DrawsTakenBy([] { EXPECT_EQ(BaseMonster::DrawRarity(5), 5); }), 0);
  EXPECT_EQ(DrawsTakenBy([] { EXPECT_EQ(BaseMonster::DrawRarity(7), 7); }), 0);
  // From limit 1 there are four steps up to rarity 5, hence at most four draws.
  for (int i = 0; i < 200; ++i) EXPECT_LE(DrawsTakenBy([] { BaseMonster::DrawRarity(1); }), 4);

  struct Case {
    int32_t limit;
    double odds[6];  // by rarity 0 to 5
  };
  // Each rarity keeps 0.6 of what reaches it and passes on 0.4, and rarity 5 takes the rest. From
  // limit 1 that is 0.6, 0.4 x 0.6 = 0.24, 0.096, 0.0384 and 0.4^4 = 0.0256.
  const Case cases[] = {{1, {0, 0.6, 0.24, 0.096, 0.0384, 0.0256}},
                        {2, {0, 0, 0.6, 0.24, 0.096, 0.064}},
                        {3, {0, 0, 0, 0.6, 0.24, 0.16}}};
  engine::Random::InitState(2026);
  constexpr int kDraws = 200000;
  for (const Case& c : cases) {
    int counts[6] = {};
    for (int i = 0; i < kDraws; ++i) {
      const int32_t r = BaseMonster::DrawRarity(c.limit);
      ASSERT_GE(r, c.limit);
      ASSERT_LE(r, 5);
      ++counts[r];
    }
    // Rarity 0 needs no check here, since the lower bound above already excludes it.
    for (int r = 1; r <= 5; ++r)
      EXPECT_NEAR(counts[r] / double(kDraws), c.odds[r], 0.005)
          << "limit " << c.limit << " rarity " << r;
  }
}

TEST_F(BaseMonsterDrawTest, ChooseMonsterIdDrawsEveryMatchingRowEvenly) {
  ReadFullCatalogue();
  engine::Random::InitState(5);
  for (int rarity = 1; rarity <= 5; ++rarity) {
    for (Element e : {Element::Void, Element::Wood, Element::Metal, Element::Water}) {
      // The full catalogue has 7 - rarity rows for each of five elements, and Void stands for all
      // five: rarity 1 gives 30 rows for Void and 6 for Wood.
      const size_t rows = (e == Element::Void ? 5 : 1) * static_cast<size_t>(7 - rarity);
      const int draws = 400 * static_cast<int>(rows);
      std::map<int32_t, int> seen;
      for (int i = 0; i < draws; ++i) {
        const int32_t id = BaseMonster::ChooseMonsterIDAtRandom(rarity, e);
        // The ID is also the row's index in the table.
        const auto& row = *ResourceManager::base_monsters.at(static_cast<size_t>(id));
        ASSERT_EQ(row.rarity, static_cast<uint32_t>(rarity));
        if (e != Element::Void) {
          ASSERT_EQ(row.element, e);
        }
        ++seen[id];
      }
      // Equal sizes mean that no matching row was left out.
      EXPECT_EQ(seen.size(), rows) << rarity;
      for (const auto& [id, n] : seen) EXPECT_NEAR(n, 400, 100) << id;  // five standard deviations
    }
  }
  EXPECT_EQ(DrawsTakenBy([] { BaseMonster::ChooseMonsterIDAtRandom(3, Element::Void); }), 1);
}

TEST_F(BaseMonsterDrawTest, MissingRarityFallsBackToTheNearestOneWithRows) {
  // Rarity 1 and 4 of Wood, rarity 2 of Fire only.
  WriteCatalogue(Row(0, "木", 1, 2, 1, 2, 1) + "\n" + Row(1, "木", 4, 3, 2, 2, 2) + "\n" +
                 Row(2, "火", 2, 2, 2, 2, 1));
  ResourceManager::ReadMonsters();
  ASSERT_FALSE(engine::App::quitRequested());
  struct Case {
    int32_t rarity;
    Element element;
    std::set<int32_t> ids;
  };
  const Case cases[] = {
      {5, Element::Void, {1}},                            // nearest is 4
      {3, Element::Void, {2}},                            // 2 and 4 are as near: the lower
      {3, Element::Wood, {1}},                            // among Wood, 4 is nearer than 1
      {0, Element::Void, {0}}, {1, Element::Water, {0}},  // no Water at all: any element, rarity 1
      {2, Element::Wood, {0}},                            // Wood 1 and 4: 1 is nearer
  };
  engine::Random::InitState(11);
  for (const Case& c : cases) {
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i)
      seen.insert(BaseMonster::ChooseMonsterIDAtRandom(c.rarity, c.element));
    EXPECT_EQ(seen, c.ids) << c.rarity << " " << static_cast<int>(c.element);
  }
  EXPECT_TRUE(Logged("no row of rarity 5"));
  EXPECT_EQ(DrawsTakenBy([] { BaseMonster::ChooseMonsterIDAtRandom(5, Element::Void); }), 1);
  ResourceManager::base_monsters.clear();
  EXPECT_THROW(BaseMonster::ChooseMonsterIDAtRandom(1, Element::Void), std::logic_error);
}

}  // namespace
}  // namespace jewelkin
