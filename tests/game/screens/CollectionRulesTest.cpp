#include <gtest/gtest.h>

#include <vector>

#include "game/screens/CollectionRules.h"

namespace jewelkin {
namespace {

using Card = CollectionRules::Card;
using Filters = CollectionRules::Filters;

TEST(CollectionRulesTest, PressesOnAFilterGroup) {
  struct Case {
    std::vector<size_t> presses;
    std::array<bool, 5> after;
  };
  const std::vector<Case> cases = {
      {{1}, {false, true, false, false, false}},                 // a whole group: only the pressed
      {{1, 1}, {true, true, true, true, true}},                  // the last one off: all again
      {{1, 4}, {false, true, false, false, true}},               // adds a kind
      {{1, 4, 1}, {false, false, false, false, true}},           // removes one
      {{0, 1, 2, 3}, {true, true, true, true, false}},           // four of five
      {{0, 1, 2, 3, 4}, {true, true, true, true, true}},         // the fifth makes it whole
      {{0, 1, 2, 3, 4, 2}, {false, false, true, false, false}},  // whole again: only the pressed
      {{7}, {true, true, true, true, true}},                     // no such filter
  };
  for (const Case& c : cases) {
    std::array<bool, 5> group{true, true, true, true, true};
    for (size_t i : c.presses) CollectionRules::Press(group, i);
    EXPECT_EQ(group, c.after) << ::testing::PrintToString(c.presses);
  }
  // The two collected filters: collected alone is the start; a press on it shows both.
  std::array<bool, 2> collected{true, false};
  CollectionRules::Press(collected, 0);
  EXPECT_EQ(collected, (std::array<bool, 2>{true, true}));
  CollectionRules::Press(collected, 0);
  EXPECT_EQ(collected, (std::array<bool, 2>{true, false}));
  CollectionRules::Press(collected, 1);
  EXPECT_EQ(collected, (std::array<bool, 2>{true, true}));
  CollectionRules::Press(collected, 1);
  EXPECT_EQ(collected, (std::array<bool, 2>{false, true}));
}

TEST(CollectionRulesTest, WhichCardsPass) {
  Filters f;
  f.element = {false, true, false, false, false};  // Fire only
  f.rarity = {true, true, true, true, false};      // no rarity 5
  f.collected = {true, false};
  struct Case {
    Card card;
    bool passes;
  };
  const std::vector<Case> cases = {
      {{.level = 3, .rarity = 2, .element = 1}, true},
      {{.level = 3, .rarity = 2, .element = 0}, false},  // Wood filtered out
      {{.level = 3, .rarity = 5, .element = 1}, false},  // rarity 5 filtered out
      {{.level = 0, .rarity = 2, .element = 1}, false},  // not collected
      {{.level = 3, .rarity = 2, .element = 5}, true},   // Void passes every element filter
      {{.level = 3, .rarity = 0, .element = 1}, true},   // a rarity outside 1..5 passes
      {{.level = 3, .rarity = 6, .element = -1}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CollectionRules::Passes(f, c.card), c.passes)
        << c.card.level << " " << c.card.rarity << " " << c.card.element;
  f.collected = {false, true};
  EXPECT_TRUE(CollectionRules::Passes(f, {.level = 0, .rarity = 1, .element = 1}));
  EXPECT_FALSE(CollectionRules::Passes(f, {.level = 1, .rarity = 1, .element = 1}));
}

TEST(CollectionRulesTest, TheFiveOrdersAreStable) {
  // index, recent, level, max_level, rarity, element
  const std::vector<Card> roster = {
      {0, 0, 5, 10, 1, 1}, {1, 7, 0, 10, 3, 4}, {2, 2, 9, 10, 5, 0},
      {3, 7, 5, 10, 3, 5}, {4, 0, 0, 10, 5, 0}, {5, 1, 1, 10, 1, 2},
  };
  struct Case {
    int order;
    std::vector<size_t> expected;
  };
  const std::vector<Case> cases = {
      {0, {0, 1, 2, 3, 4, 5}},
      {1, {1, 3, 2, 5, 0, 4}},  // ties (7, 7) and (0, 0) keep the roster order
      {2, {2, 0, 3, 5, 1, 4}},  // uncollected last
      {3, {2, 4, 1, 3, 0, 5}},
      {4, {2, 4, 0, 5, 1, 3}},  // Wood, Fire, Earth, ..., Water, then Void
      {5, {0, 1, 2, 3, 4, 5}},  // an unknown value is the catalogue order
      {-1, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CollectionRules::Order(roster, c.order), c.expected) << c.order;
  // The catalogue order is by index, whatever the roster order.
  const std::vector<Card> shuffled = {{2}, {0}, {1}};
  EXPECT_EQ(CollectionRules::Order(shuffled, 0), (std::vector<size_t>{1, 2, 0}));
}

TEST(CollectionRulesTest, RecommendationPrefersMonstersThatCanStillGrow) {
  // index, recent, level, max_level
  const std::vector<Card> roster = {
      {0, 0, 0, 10},   // not collected
      {1, 0, 10, 10},  // fully grown
      {2, 0, 4, 10},   // can grow
      {3, 0, 12, 10},  // above its maximum (a lowered rank): grown
      {4, 0, 9, 10},   // can grow, higher
      {5, 0, 4, 10},   // ties with 2
      {6, 0, 0, 0},    // not collected, even with a maximum of 0
  };
  EXPECT_EQ(CollectionRules::RecommendOrder(roster), (std::vector<size_t>{4, 2, 5, 3, 1, 0, 6}));
}

TEST(CollectionRulesTest, GridAndMemberListPlaces) {
  const Size card{760, 500};  // height, width
  using P = CollectionRules::Point;
  EXPECT_EQ(CollectionRules::CardPosition(0, card, 20), (P{20, -20}));
  EXPECT_EQ(CollectionRules::CardPosition(1, card, 20), (P{540, -20}));
  EXPECT_EQ(CollectionRules::CardPosition(2, card, 20), (P{20, -800}));
  EXPECT_EQ(CollectionRules::CardPosition(99, card, 20), (P{540, -49 * 780 - 20}));
  // No card shown keeps one row; one or two cards one row; a third starts the second.
  EXPECT_EQ(CollectionRules::ContentHeight(-1, card, 20), 760 + 40);
  EXPECT_EQ(CollectionRules::ContentHeight(0, card, 20), 800);
  EXPECT_EQ(CollectionRules::ContentHeight(1, card, 20), 800);
  EXPECT_EQ(CollectionRules::ContentHeight(2, card, 20), 1580);
  EXPECT_EQ(CollectionRules::ContentHeight(99, card, 20), 50 * 780 + 20);
  // A wide grid: three or four columns, as many as its width holds.
  EXPECT_EQ(CollectionRules::Columns(1060, card, 20), 2);
  EXPECT_EQ(CollectionRules::Columns(1580, card, 20), 3);
  EXPECT_EQ(CollectionRules::Columns(1579, card, 20), 2);
  EXPECT_EQ(CollectionRules::Columns(100, card, 20), 1);
  EXPECT_EQ(CollectionRules::CardPosition(2, card, 20, 3), (P{1060, -20}));
  EXPECT_EQ(CollectionRules::CardPosition(3, card, 20, 3), (P{20, -800}));
  EXPECT_EQ(CollectionRules::ContentHeight(-1, card, 20, 3), 800);
  EXPECT_EQ(CollectionRules::ContentHeight(2, card, 20, 3), 800);
  EXPECT_EQ(CollectionRules::ContentHeight(3, card, 20, 3), 1580);
  const Size panel{400, 320};
  EXPECT_EQ(CollectionRules::MemberPosition(0, panel, 20), (P{180, 340}));
  EXPECT_EQ(CollectionRules::MemberPosition(2, panel, 20), (P{860, 340}));
  EXPECT_EQ(CollectionRules::EnemyPosition(1, panel, 20), (P{520, 820}));
  // Odd sizes are halved in integers.
  EXPECT_EQ(CollectionRules::MemberPosition(1, {401, 321}, 20), (P{341 + 160 + 20, 200 + 140}));
}

TEST(CollectionRulesTest, FilterTintsFollowTheButtons) {
  Filters f;
  EXPECT_EQ(f.InButtonOrder(), (std::array<bool, 12>{true, true, true, true, true, true, true, true,
                                                     true, true, true, false}));
  f.element[2] = false;
  f.rarity[4] = false;
  f.collected = {false, true};
  EXPECT_EQ(f.InButtonOrder(), (std::array<bool, 12>{true, true, false, true, true, true, true,
                                                     true, true, false, false, true}));
  f.ShowAll();
  EXPECT_EQ(f, (Filters{.collected = {true, true}}));
}

}  // namespace
}  // namespace jewelkin
