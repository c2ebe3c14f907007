#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace engine {

// Scales its canvas to a reference resolution in "expand" mode: the whole reference area stays
// visible, scale = min(screen width / reference width, screen height / reference height).
// The reference can be changed at any time (the game switches it with the orientation).
class CanvasScaler : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float ScaleFor(Vec2 screenPixels) const;
};

}  // namespace engine
