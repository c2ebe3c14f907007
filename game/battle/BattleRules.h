#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Math.h"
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
  // A fighter attacks when its action points reach this; the attack spends them.
  static constexpr int32_t FULL_ACTION = 10000;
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

  // The line-ups' places on the status area, which lies under the status header's band.
  // Portrait (taller than wide): the members in a row from the lower left, the opponents in a
  // row from the upper right, clear of the header. A wide area (840 high) is drawn at kWideScale,
  // full size, and holds each line-up in a block at its side, the members at the left and the
  // opponents at the right: two panels side by side under the top (their outer one at the screen's
  // edge), the third centred below them, the middle left to the fighters.
  static constexpr float kWideScale = 1.f;
  // Units between the area's top and the top row of panels; above the area lies the band.
  static constexpr float kHeaderClearance = 20;
  static constexpr float kWideHeaderClearance = 50;
  static constexpr float kWideMargin = 40;  // the screen's edge to a block
  // The opponent's action bar on a wide screen, right below the header's band.
  static constexpr float kWideEnemyBarY = 236;
  // The drawing scale of an area of this size (its own units).
  static float LineUpScale(engine::Vec2 area);
  // The centre of the `index`-th panel (w x h, `padding` apart) of the members or the
  // opponents, in the area's units before the scale (its lower left the origin, y up).
  static engine::Vec3 LineUpPlace(bool opponent, int32_t index, engine::Vec2 area, int32_t w,
                                  int32_t h, int32_t padding);
};

}  // namespace jewelkin
