#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

// Moves its content inside the viewport by dragging and by the mouse wheel, kept inside the
// viewport: content larger than the viewport can be scrolled to either end, smaller content
// stays at its start (top or left). A fling keeps moving and slows down (unscaled time).
class ScrollRect : public Component, public IDragHandler, public IScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this object's rectangle when not set
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 60;     // reference units per wheel notch

  // 0 = bottom (left), 1 = top (right) of the scrollable range; 1 when nothing to scroll.
  float verticalNormalizedPosition();
  void set_verticalNormalizedPosition(float v);
  float horizontalNormalizedPosition();
  void set_horizontalNormalizedPosition(float v);
  // Moves the content by a local offset of the viewport, then keeps it inside.
  void ScrollBy(Vec2 delta);
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }

  void Update() override;
  void OnBeginDrag(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;
  void OnEndDrag(const PointerEventData&) override;
  void OnScroll(const PointerEventData&) override;

 private:
  RectTransform& view();
  // Content and viewport rectangles in the viewport's space.
  bool Bounds(Rect& contentRect, Rect& viewRect);
  void Clamp();
  bool dragging_ = false;
  Vec2 velocity_;
  Vec2 dragStep_;
};

}  // namespace engine
