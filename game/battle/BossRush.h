#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/battle/BossFight.h"
#include "game/presentation/OrientationLayout.h"

namespace engine {
class Image;
class RectTransform;
class Slider;
}  // namespace engine

namespace jewelkin {

class BossMonster;
class Monster;

// The script of the scene "BossRush": the player's own monsters, weakest first, face the boss of
// world 1, then of world 2 and so on, without friends, without healing and without a choice of
// fighter. The run's result is the number of bosses beaten; each boss beyond the stored record
// raises it and gives a gold key. The world, the chapter and the stored boss damage stay as
// they are.
class BossRush : public engine::Component {
 public:
  engine::Ref<engine::Image> image_Background;
  engine::Ref<engine::RectTransform> rect_transform_Background;
  engine::Ref<engine::RectTransform> rect_transform_BattleField;
  engine::Ref<engine::RectTransform> rect_transform_BattleStatus;
  engine::Ref<engine::Slider> slider_ActionBar_Ally, slider_ActionBar_Enemy;
  engine::Ref<engine::Image> image_ActionBar_Ally, image_ActionBar_Enemy;

  std::vector<std::shared_ptr<Monster>> monsters_Ally;
  std::shared_ptr<Monster> monster_AllyFighter;
  std::shared_ptr<BossMonster> boss_monster;
  // speed_ally, speed_enemy, action_point_ally, action_point_enemy.
  BossFight::Points points;
  int32_t boss_number = 0;

  // Every stage's boss, kept until the run ends: a beaten boss still falls and hides while the
  // next stage begins.
  const std::vector<std::shared_ptr<BossMonster>>& bosses() const { return bosses_; }

  void Start() override;
  // Keeps both panels in their places when the screen turns.
  void Update() override;

  engine::Routine ProgressBattle();
  engine::Routine Win();
  engine::Routine Lose();
  void Result();
  void SummonNext();

 private:
  engine::Vec2 boss_panel_field_{0, 0};
  OrientationLayout layout_;  // the opponent's action bar below the header in landscape
  void FrameStep();
  void SetActionBars();
  void Shake(float seconds, int32_t passes);
  std::vector<std::shared_ptr<BossMonster>> bosses_;
};

}  // namespace jewelkin
