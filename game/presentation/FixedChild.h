#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace jewelkin {

// Keeps its element drawn unrotated and at its natural size inside parents that animations scale,
// flip or turn: every frame it cancels the rotation and the scale of its ancestors.
class FixedChild : public engine::Component {
 public:
  void Update() override;

  // Euler angles (degrees, the engine's order: z, then x, then y) of a pure rotation matrix, each
  // in [0, 360).
  static engine::Vec3 EulerAnglesOf(const engine::Mat4& rotation);
};

}  // namespace jewelkin
