/*
 * Makes the random draws of the map and turns them into crossings, hints and opponents. No state
 * is kept here: a result depends on the shared generator and on how many numbers were taken
 * before, so adding, dropping or reordering a draw changes what follows under the same seed.
 */
#include "game/screens/AdventureRules.h"

#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "game/monsters/BaseMonster.h"
#include "game/monsters/Element.h"
#include "game/state/GameStatus.h"

namespace jewelkin {
namespace {

// One route of a pass: open unless the first draw closes it; an open route may carry the hint.
bool DrawRoute(AdventureRules::Direction route, AdventureRules::Direction& hint) {
  if (engine::Random::value() < AdventureRules::CLOSED_CHANCE) return false;
  // A later hint replaces an earlier one: if left and right both draw below 0.1, the crossing
  // hints at the right.
  if (engine::Random::value() < AdventureRules::HINT_CHANCE) hint = route;
  return true;
}

}  // namespace

AdventureRules::Crossing AdventureRules::DrawCrossing() {
  Crossing c;
  bool dead_end = true;
  // All three routes are closed with a chance of 0.2 x 0.2 x 0.2 = 0.008. Such a pass leaves no
  // hint behind, since only an open route can set one.
  while (dead_end) {
    ++c.passes;
    c.left = DrawRoute(Direction::Left, c.direction);
    c.right = DrawRoute(Direction::Right, c.direction);
    c.straight = DrawRoute(Direction::Straight, c.direction);
    dead_end = !c.left && !c.right && !c.straight;
  }
  if (c.direction != Direction::None) c.message = HintMessage(c.direction, engine::Random::value());
  return c;
}

std::string AdventureRules::HintMessage(Direction direction, float u) {
  const char* english = nullptr;
  const char* japanese = nullptr;
  switch (direction) {
    case Direction::Left:
      english = "the left";
      japanese = "左の方";
      break;
    case Direction::Right:
      english = "the right";
      japanese = "右の方";
      break;
    case Direction::Straight:
      english = "forward";
      japanese = "正面";
      break;
    default:
      return {};
  }
  if (u < 0.5f)
    return std::string("There is a sound from ") + english + ".\n" + japanese + "から物音がする";
  return std::string("You felt that something glittered from ") + english + ".\n" + japanese +
         "で何かが光った気がする";
}

float AdventureRules::DrawTurn(Direction turn) {
  const int draws = turn == Direction::Right ? 1 : turn == Direction::Left ? 2 : 0;
  float last = 0;
  for (int i = 0; i < draws; ++i) last = engine::Random::value();
  return last;
}

std::array<AdventureRules::Opponent, AdventureRules::OPPONENTS> AdventureRules::DrawOpponents() {
  std::array<Opponent, OPPONENTS> opponents;
  for (Opponent& o : opponents) {
    // The rarity comes first because the choice of the species depends on it.
    o.rarity = BaseMonster::DrawRarity(1);
    o.id = BaseMonster::ChooseMonsterIDAtRandom(o.rarity, Element::Void);
    o.level = GameStatus::EnemyLevel();
  }
  return opponents;
}

void AdventureRules::ReseedFromClock() {
  engine::Random::InitState(engine::Clock::Now().millisecond);
}

}  // namespace jewelkin
