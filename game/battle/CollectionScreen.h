#pragma once

namespace jewelkin {

// What the battle members need of the collection screen: its script implements this and
// registers itself in BattleStatus::collection when its scene starts.
class CollectionScreen {
 public:
  virtual ~CollectionScreen() = default;
  virtual void Fade(bool fade_in) = 0;
  virtual void UpdateCollection() = 0;
  virtual void UpdateMemberList() = 0;
};

}  // namespace jewelkin
