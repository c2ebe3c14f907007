#pragma once

#include <cstdint>
#include <string>

#include "game/battle/BattleStatus.h"

namespace jewelkin {

class UserStatus;

// The arithmetic of a normal battle and its outcome.
struct BattleRules {
  // This frame's action-point gains of two fighters of these speeds: the faster gains about 200,
  // the slower at least 66; speeds of 0 or less are first lifted so that the smaller becomes 1.
  struct Gains {
    int32_t ally, enemy;
  };
  static Gains ScaleSpeeds(int32_t speed_ally, int32_t speed_enemy);
  // Pays the XP of a won battle into the record: a fifth of the opponents' level cubes to the
  // element of each own member, the rest to the common pool. Returns the "You Won!" message.
  static std::string EarnExperience(UserStatus& user_status,
                                    const BattleStatus::MonsterList& allies,
                                    const BattleStatus::MonsterList& enemies);
  // A friend's level after a cleared quest: halfway to the chapter, at least one more, at most
  // 9999.
  static int32_t RaisedFriendLevel(int32_t chapter_number, int32_t old_level);
  // A whole number with its digits grouped in threes by commas ("#,0").
  static std::string FormatNumber(uint64_t value);
};

}  // namespace jewelkin
