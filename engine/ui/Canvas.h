#pragma once

#include "engine/core/Component.h"

namespace engine {

// Root of a drawn UI tree. Root canvases of every loaded scene are drawn by ascending sort
// order (ties: scene load order, then sibling order) and fill the screen: the root's rectangle
// is the screen size divided by the canvas scale, centred on the origin. A canvas below
// another canvas is drawn in place, as part of its parent's tree.
class Canvas : public Component {
 public:
  int sortOrder = 0;
  // Screen pixels per reference unit, from the canvas scaler (1 without one); kept current by
  // the layout phase.
  float scaleFactor() const { return scaleFactor_; }
  void set_scaleFactorForLayout(float s) { scaleFactor_ = s; }

 private:
  float scaleFactor_ = 1;
};

}  // namespace engine
