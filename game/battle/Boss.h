#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/battle/BossFight.h"
#include "game/presentation/Frame.h"
#include "game/presentation/OrientationLayout.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Slider;
}  // namespace engine

namespace jewelkin {

class BossMonster;
class Monster;

// The script of the scene "Boss": the warlock of the world grows onto the field; the three
// friends come one after another, each sending in a band of monsters one at a time; then the
// player's own monsters follow, weakest first. The damage dealt stays in the record when the
// battle is lost; a win opens the next world, and after a final world the ending follows.
class Boss : public engine::Component {
 public:
  static constexpr int32_t OWN_MONSTERS = 3;

  engine::Ref<engine::Image> image_Background;
  engine::Ref<engine::RectTransform> rect_transform_Background;
  engine::Ref<engine::RectTransform> rect_transform_BattleField;
  engine::Ref<engine::RectTransform> rect_transform_BattleStatus;
  engine::Ref<engine::Slider> slider_ActionBar_Ally, slider_ActionBar_Enemy;
  engine::Ref<engine::Image> image_ActionBar_Ally, image_ActionBar_Enemy;

  // 0 to 2: the bands of the three friends; 3: the player's own monsters.
  std::array<std::vector<std::shared_ptr<Monster>>, 4> monsters_Allies;
  std::shared_ptr<Monster> monster_AllyFighter;
  std::shared_ptr<BossMonster> boss_monster;
  // speed_ally, speed_enemy, action_point_ally, action_point_enemy.
  BossFight::Points points;
  bool ending = false;
  int32_t friend_number = -1;
  std::array<engine::Ref<engine::GameObject>, 3> game_object_Friend;
  std::array<engine::Ref<engine::RectTransform>, 3> rect_transform_ImageFriend;

  static const FrameTable frames_FriendComeIn;
  static const FrameTable frames_FriendGoOut;

  void Start() override;
  // Keeps both panels in their places when the screen turns.
  void Update() override;

  engine::Routine ProgressBattle();
  engine::Routine Win();
  engine::Routine Lose();
  void Result();
  void SummonNext();
  void ChangeToNextFriend();

 private:
  engine::Vec2 boss_panel_field_{0, 0};
  OrientationLayout layout_;  // the opponent's action bar below the header in landscape
  void FrameStep();
  void SetActionBars();
  void Shake(float seconds, int32_t passes);
};

}  // namespace jewelkin
