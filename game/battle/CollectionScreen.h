#pragma once

#include <vector>

#include "engine/base/Math.h"

namespace jewelkin {

// What the battle members need of the collection screen: its script implements this and
// registers itself in BattleStatus::collection when its scene starts.
class CollectionScreen {
 public:
  virtual ~CollectionScreen() = default;
  virtual void Fade(bool fade_in) = 0;
  virtual void UpdateCollection() = 0;
  virtual void UpdateMemberList() = 0;
  // Adds where the member list as laid out draws what a banner over it must not cross (screen
  // rectangles: the header band, titles, cards, buttons); none by default.
  virtual void BannerKeepClear(std::vector<engine::Rect>& /*out*/) const {}
};

}  // namespace jewelkin
