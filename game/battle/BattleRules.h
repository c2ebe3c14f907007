#pragma once

#include <cstdint>
#include <string>

#include "game/battle/BattleStatus.h"

namespace jewelkin {

class UserStatus;

// The arithmetic of a normal battle and its outcome.
struct BattleRules {
  // How fast action points fill: the faster fighter gains about `scale` a frame, the slower at
  // least `floor`. Normal battles fill slowly; boss battles, where a fighter acts every frame
  // even while busy, fill faster.
  struct ActionPointRule {
    float scale;
    int32_t floor;
  };
  static constexpr ActionPointRule kNormalBattle{200.0f, 66};
  static constexpr ActionPointRule kBossBattle{500.0f, 166};
  // This frame's action-point gains of two fighters of these speeds; speeds of 0 or less are
  // first lifted so that the smaller becomes 1.
  struct Gains {
    int32_t ally, enemy;
  };
  static Gains ScaleSpeeds(int32_t speed_ally, int32_t speed_enemy,
                           ActionPointRule rule = kNormalBattle);
  // Pays the XP of a won battle into the record: a fifth of the opponents' level cubes to the
  // element of each own member, the rest to the common pool. Returns the "You Won!" message.
  static std::string EarnExperience(UserStatus& user_status,
                                    const BattleStatus::MonsterList& allies,
                                    const BattleStatus::MonsterList& enemies);
  // A friend's level after a cleared quest: halfway to the chapter, at least one more, at most
  // 9999.
  static int32_t RaisedFriendLevel(int32_t chapter_number, int32_t old_level);
};

}  // namespace jewelkin
