#include "engine/ui/CanvasScaler.h"

#include <algorithm>

namespace engine {

float CanvasScaler::ScaleFor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1.f;
  return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

}  // namespace engine
