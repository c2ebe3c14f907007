#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace engine {

// Two-colour vertical effect on the text of its object: the glyphs are multiplied by
// bottomColor at the lowest ink of the text, topColor at the highest, blended between.
class Gradient : public Component {
 public:
  Color topColor = Color::White();
  Color bottomColor = Color::White();
};

}  // namespace engine
