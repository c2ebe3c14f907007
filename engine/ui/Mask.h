#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips the children of its object to the object's rectangle (its screen bounding box when
// rotated); pointer hits outside it do not reach them either.
class Mask : public Component {
 public:
  bool showMaskGraphic = true;
};

}  // namespace engine
