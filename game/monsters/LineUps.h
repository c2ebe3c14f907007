#pragma once

#include <memory>
#include <vector>

#include "engine/platform/Random.h"
#include "game/presentation/AnimationManager.h"

namespace jewelkin {

class Monster;

// The two line-ups of the next or current battle and what their fighters share on the field: the
// player's members (slot order, at most three when filled through BattleStatus::AddAlly) and their
// opponents (three while a battle is pending). The party outlives scenes; the animation runner is
// shared by the battle screens so that the end of a battle can stop all of their animations at
// once. The fighting screens fill and run them (BattleStatus, game/battle/BattleStatus.h, which
// adds the party's operations on top); the monsters read them here, a floor below.
class LineUps {
 public:
  using MonsterList = std::vector<std::shared_ptr<Monster>>;

  static inline AnimationManager animation_manager;
  static inline MonsterList allies;
  static inline MonsterList enemies;
  // The battle's rolls (damage). Seeded from the game's generator when a battle scene starts
  // (BattleStatus::SeedRolls), so that how many animation draws happen between two hits (which
  // depends on the battle speed and on when the player taps) never changes a roll.
  static inline engine::RandomStream rolls;
};

}  // namespace jewelkin
