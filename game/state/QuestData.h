#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/base/Math.h"
#include "game/presentation/Frame.h"

namespace jewelkin {

class Monster;

// One friend's quest: three target monsters fought beside two of the friend's own. Its monsters
// follow from the friend and the hour of the friend's last clear alone, so a quest rebuilt in
// the same hour (after a restart, say) brings the same monsters.
class QuestData {
 public:
  explicit QuestData(int32_t friend_id);

  int32_t friend_id = 0;
  bool cleared = false;
  int32_t created_datetime = 0;  // hour number of the friend's last clear
  std::array<std::shared_ptr<Monster>, 3> enemies;
  std::array<std::shared_ptr<Monster>, 2> allies;

  // Tints of the friends' pictures in battle, by friend id.
  static constexpr std::array<engine::Color, 3> colors_friend = {
      engine::Color{0.8f, 1, 1, 1}, engine::Color{1, 0.8f, 1, 1}, engine::Color{1, 1, 0.8f, 1}};
  // A hop to the left and a hop to the right, ending where it began; played on the friend's
  // picture over 0.5 s without end.
  static const FrameTable frames_Jumping;
  static constexpr int32_t kSeedPerFriend = 100000;
};

}  // namespace jewelkin
