#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/battle/BossFight.h"
#include "game/presentation/Frame.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace jewelkin {

class Monster;

// The script of the scene "Boss": the warlock of the world grows onto the field; the three
// friends come one after another, each sending in a band of monsters one at a time; then the
// player's own monsters follow, weakest first. The damage dealt stays in the record when the
// battle is lost; a win opens the next world, and after a final world the ending follows.
// The HUD, the fighters' places and the fight loop are the fight screen's (BossFight.h).
class Boss : public BossFight {
 public:
  static constexpr int32_t OWN_MONSTERS = 3;

  // 0 to 2: the bands of the three friends; 3: the player's own monsters.
  std::array<std::vector<std::shared_ptr<Monster>>, 4> monsters_Allies;
  bool ending = false;
  int32_t friend_number = -1;
  std::array<engine::Ref<engine::GameObject>, 3> game_object_Friend;
  std::array<engine::Ref<engine::RectTransform>, 3> rect_transform_ImageFriend;

  static const FrameTable frames_FriendComeIn;
  static const FrameTable frames_FriendGoOut;

  void Start() override;

  engine::Routine ProgressBattle();
  engine::Routine Win() override;
  engine::Routine Lose() override;
  void Result();
  void SummonNext() override;
  void ChangeToNextFriend();

 private:
  // An own monster that falls grows all the same, as if its jewel had been collected.
  void FighterDown(Monster& fighter) override;
  // Builds friend f's picture on the field (game_object_Friend, rect_transform_ImageFriend).
  engine::GameObject* FriendPicture(size_t f);
};

}  // namespace jewelkin
