#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace engine {

// What a graphic draws with: the list and the matrix from its local space to screen pixels.
struct UIDrawContext {
  DrawList* list = nullptr;
  Mat4 localToScreen;
  float canvasScale = 1;  // screen pixels per reference unit of the canvas
  Vec2 Project(Vec2 local) const {
    const Vec3 p = localToScreen.MultiplyPoint(Vec3{local.x, local.y, 0});
    return {p.x, p.y};
  }
};

// Base of the drawn UI elements (images, texts). The drawn colour is color times the tint a
// button transition sets, so game code owning `color` and the button never overwrite each other.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  Color tint = Color::White();

  Color drawColor() const { return color * tint; }
  virtual void Draw(const UIDrawContext& ctx) = 0;
  // The pointer at this local point hits the element (its rectangle by default).
  virtual bool HitTest(Vec2 local) const;
};

}  // namespace engine
