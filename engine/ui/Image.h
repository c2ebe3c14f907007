#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite (or a plain colour without one) over the element's rectangle, the colour multiplied
// into the sprite. Simple stretches the whole picture; Sliced keeps the sprite's borders at
// their size and stretches the middle (borders shrink together when the rectangle is smaller);
// Filled shows a part: fillAmount of the width, height or turn from fillOrigin.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  SpriteRef sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3
  // left.
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;

  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();
  void Draw(const UIDrawContext& ctx) override;
};

}  // namespace engine
