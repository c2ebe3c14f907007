#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace jewelkin {

class BossMonster;
class Monster;

// What the boss battle and the boss rush do alike: the fighters' places, their panels' slides,
// the order of the player's own fighters and the action step that runs every frame.
struct BossFight {
  static constexpr int32_t FULL_ACTION = 10000;
  // Where the fighters stand: the boss above the middle of the field, the challengers below.
  static constexpr engine::Vec3 kBossHome{0, 140, 0};
  static constexpr engine::Vec3 kFighterHome{0, -240, 0};
  // From the screen's edge to a panel on a wide screen.
  static constexpr float kPanelMargin = 40;
  // The opponent's action bar on a wide screen, right below the header's band.
  static constexpr float kWideEnemyBarY = 236;

  // The roster's collected monsters, lowest level first (ties in roster order), their battle
  // values reset.
  static std::vector<std::shared_ptr<Monster>> OwnFighters();
  // The boss's panel at the top centre of the status panel; the boss grows in at a random spot
  // above the middle. The field moves under the bars and panels of the HUD.
  static void PlaceBoss(BossMonster& boss, engine::RectTransform* battle_status,
                        engine::RectTransform* battle_field);
  // Where the two panels stand on a field of this size: in portrait the boss's at the top
  // centre and the challenger's at the bottom centre; on a wide screen, where the field is too
  // low for a panel above and below, the boss's at the left and the challenger's at the right.
  static engine::Vec3 BossPanelPosition(engine::Vec2 field);
  static engine::Vec3 FighterPanelPosition(engine::Vec2 field);
  // Both panels where they belong for the field's current size (the screen may have turned);
  // `placed_for` is the size they were last placed for.
  static void KeepPanels(BossMonster& boss, Monster* fighter, engine::RectTransform* battle_field,
                         engine::Vec2& placed_for);
  // Builds the fighters' panels now, hidden in the status panel, so that sending one in later
  // does not build it in the middle of the fight (called while the fade covers the screen).
  static void BuildPanels(const std::vector<std::shared_ptr<Monster>>& fighters,
                          engine::RectTransform* battle_status);
  // The fighter's panel slides in from the right to the bottom centre; the fighter falls in as a
  // jewel at a random spot below the middle.
  static void SendIn(Monster& fighter, engine::RectTransform* battle_status,
                     engine::RectTransform* battle_field);
  // The beaten fighter's panel slides off to the left and hides.
  static void SendOff(Monster& fighter);
  // One frame of the fight: both bars fill by the current speeds (scale 500, floor 166); a full
  // bar attacks, the challenger first.
  struct Points {
    int32_t speed_ally = 0, speed_enemy = 0;
    int32_t action_point_ally = 0, action_point_enemy = 0;
  };
  static void ActionStep(Monster& fighter, BossMonster& boss, Points& points);
};

}  // namespace jewelkin
