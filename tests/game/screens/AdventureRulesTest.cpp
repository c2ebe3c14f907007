/*
 * Checks the random rules of the adventure map by running a seed twice, once through
 * AdventureRules and once by hand or through the calls a rule is built from. Where the next number
 * of the generator is compared as well, a rule that draws one number too many or too few fails
 * even if its result looks right. This matters because a chapter's whole walk follows from one
 * seed. Hint texts and thresholds are checked directly, and the rarities by counting many draws.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/platform/Random.h"
#include "game/monsters/BaseMonster.h"
#include "game/screens/AdventureRules.h"
#include "game/state/GameStatus.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using Direction = AdventureRules::Direction;

// The crossing as a player of the map reads the rule: left, right, straight, each route one draw
// (closed below 0.2) and, when open, one more (a hint below 0.1); a pass with no route open is
// drawn again; a hint's wording takes one last draw. Also counts the hints of the last pass.
struct Expected {
  // Letters in the order of the draws, left, right, straight, which Routes() below repeats.
  std::string routes;
  Direction direction = Direction::None;
  int hints = 0;
  // Stays -1 when there is no hint, since no number is drawn for the wording then.
  float wording = -1;
};
// Example: the draws 0.1, 0.5, 0.05, 0.9, 0.3 close the left route, open the right one with a hint
// and open straight on without one. That gives "RS" with direction Right, and a sixth draw picks
// the wording.
Expected ReadByHand() {
  Expected e;
  while (e.routes.empty()) {
    e.direction = Direction::None;
    e.hints = 0;
    for (auto [name, route] : {std::pair{'L', Direction::Left}, std::pair{'R', Direction::Right},
                               std::pair{'S', Direction::Straight}}) {
      // A closed route uses one number only; the hint draw is skipped, not thrown away.
      if (engine::Random::value() < 0.2f) continue;
      e.routes += name;
      if (engine::Random::value() < 0.1f) {
        // A later hint replaces an earlier one, so the order of the routes decides which hint is
        // given.
        e.direction = route;
        ++e.hints;
      }
    }
  }
  if (e.direction != Direction::None) e.wording = engine::Random::value();
  return e;
}

std::string Routes(const AdventureRules::Crossing& c) {
  return std::string(c.left ? "L" : "") + (c.right ? "R" : "") + (c.straight ? "S" : "");
}

TEST(AdventureRulesTest, EveryChapterUpTo10000GetsARouteInAFewPassesInTheMapsDrawOrder) {
  int redrawn = 0, two_hints = 0, most_passes = 0;
  for (int32_t chapter = 1; chapter <= 10000; ++chapter) {
    engine::Random::InitState(chapter);
    const AdventureRules::Crossing c = AdventureRules::DrawCrossing();
    // The raw number that follows the crossing marks how far the generator has moved.
    const uint32_t after = engine::Random::NextUInt32();
    engine::Random::InitState(chapter);
    const Expected e = ReadByHand();
    ASSERT_EQ(Routes(c), e.routes) << "chapter " << chapter;
    ASSERT_EQ(c.direction, e.direction) << "chapter " << chapter;
    ASSERT_EQ(c.message, AdventureRules::HintMessage(e.direction, e.wording));
    // Nothing more and nothing less was drawn.
    ASSERT_EQ(after, engine::Random::NextUInt32()) << "chapter " << chapter;
    ASSERT_FALSE(Routes(c).empty());
    if (c.passes > 1) ++redrawn;
    // Counted from the reading by hand, because a Crossing keeps only the hint that won.
    if (e.hints > 1) ++two_hints;
    most_passes = std::max(most_passes, c.passes);
  }
  // A dead end (all three closed, 0.8 %) is drawn again; a few passes always suffice.
  EXPECT_GT(redrawn, 30);
  EXPECT_LE(most_passes, 4);
  // Two hints at one crossing happen; the later route's hint is the one given.
  EXPECT_GT(two_hints, 10);
}

TEST(AdventureRulesTest, HintTexts) {
  // The wording changes at 0.5: 0.49 still speaks of a sound and 0.5 of a glitter. The ends 0 and
  // 1 are both covered, and no direction gives an empty text.
  const std::vector<std::tuple<Direction, float, std::string>> cases = {
      {Direction::Left, 0.f, "There is a sound from the left.\n左の方から物音がする"},
      {Direction::Right, 0.49f, "There is a sound from the right.\n右の方から物音がする"},
      {Direction::Straight, 0.2f, "There is a sound from forward.\n正面から物音がする"},
      {Direction::Left, 0.5f,
       "You felt that something glittered from the left.\n左の方で何かが光った気がする"},
      {Direction::Right, 0.7f,
       "You felt that something glittered from the right.\n右の方で何かが光った気がする"},
      {Direction::Straight, 1.f,
       "You felt that something glittered from forward.\n正面で何かが光った気がする"},
      {Direction::None, 0.1f, ""},
  };
  for (const auto& [direction, u, text] : cases)
    EXPECT_EQ(AdventureRules::HintMessage(direction, u), text) << static_cast<int>(direction) << u;
}

TEST(AdventureRulesTest, ATurnDrawsOneNumberToTheRightAndTwoToTheLeft) {
  for (auto [turn, draws] : {std::pair{Direction::Straight, 0}, std::pair{Direction::Right, 1},
                             std::pair{Direction::Left, 2}}) {
    engine::Random::InitState(99);
    // The plain sequence for this seed, against which the numbers used by the turn are counted.
    std::vector<float> raw;
    for (int i = 0; i < 3; ++i) raw.push_back(engine::Random::value());
    engine::Random::InitState(99);
    const float last = AdventureRules::DrawTurn(turn);
    // The turn returns the last number it drew, or 0 if it drew none. A left turn gives raw[1],
    // and the next value must then be raw[2].
    EXPECT_EQ(last, draws == 0 ? 0.f : raw[static_cast<size_t>(draws - 1)]);
    EXPECT_EQ(engine::Random::value(), raw[static_cast<size_t>(draws)]);
  }
  // Both limits are exclusive: exactly 0.5 is no encounter and exactly 0.1 finds no key.
  EXPECT_TRUE(AdventureRules::IsEncounter(0.4999f));
  EXPECT_FALSE(AdventureRules::IsEncounter(0.5f));
  EXPECT_TRUE(AdventureRules::FindsSilverKey(0.0999f));
  EXPECT_FALSE(AdventureRules::FindsSilverKey(0.1f));
}

class AdventureOpponentsTest : public testing::GameStateFixture {};

TEST_F(AdventureOpponentsTest, RarityThenSpeciesThenLevelForEachOfThree) {
  StartNewGame();
  for (int32_t chapter : {1, 10, 250}) {
    GameStatus::user_status->set_chapter_number(chapter);
    engine::Random::InitState(chapter * 7);
    const auto drawn = AdventureRules::DrawOpponents();
    engine::Random::InitState(chapter * 7);
    // The replay finishes one opponent before it starts the next. Drawing all three rarities first
    // would use the same calls but give other numbers to each.
    for (const AdventureRules::Opponent& o : drawn) {
      const int32_t rarity = BaseMonster::DrawRarity(1);
      const int32_t id = BaseMonster::ChooseMonsterIDAtRandom(rarity, Element::Void);
      const int32_t level = GameStatus::EnemyLevel();
      EXPECT_EQ(o.rarity, rarity);
      EXPECT_EQ(o.id, id);
      EXPECT_EQ(o.level, level);
      // The chosen species must really have the rarity that was drawn for it.
      EXPECT_EQ(static_cast<int32_t>(ResourceManager::base_monsters.at(id)->rarity), rarity);
    }
  }
  // Levels from half the chapter (rounded up) to the chapter; rarities 1 to 5 with chances
  // 0.6, 0.24, 0.096, 0.0384, 0.0256.
  GameStatus::user_status->set_chapter_number(10);
  engine::Random::InitState(5);
  std::map<int32_t, int> rarities;
  // Each call gives three opponents, so 2000 calls make the 6000 draws.
  const int kDraws = 6000;
  for (int i = 0; i < kDraws / 3; ++i)
    for (const AdventureRules::Opponent& o : AdventureRules::DrawOpponents()) {
      ASSERT_GE(o.level, 5);
      ASSERT_LE(o.level, 10);
      ++rarities[o.rarity];
    }
  // Each rarity takes 0.6 of what the lower ones left: 0.6, then 0.4 x 0.6 = 0.24, and so on;
  // rarity 5 takes the remaining 0.0256. Index 0 is unused.
  const double chance[6] = {0, 0.6, 0.24, 0.096, 0.0384, 0.0256};
  for (int32_t r = 1; r <= 5; ++r)
    EXPECT_NEAR(rarities[r] / static_cast<double>(kDraws), chance[r], 0.02) << "rarity " << r;
  // At chapter 1, half rounded up and the chapter itself are both 1, so only one level is
  // possible.
  GameStatus::user_status->set_chapter_number(1);
  for (const AdventureRules::Opponent& o : AdventureRules::DrawOpponents()) EXPECT_EQ(o.level, 1);
}

}  // namespace
}  // namespace jewelkin
