#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

// Moves its content inside the viewport by dragging and by the mouse wheel, kept inside the
// viewport: content larger than the viewport can be scrolled to either end, smaller content
// stays at its start (top or left). With inertia a fling keeps moving at the finger's speed when
// it was lifted and slows down by decelerationRate (unscaled time); a new drag takes over.
class ScrollRect : public Component, public IDragHandler, public IScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this object's rectangle when not set
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 60;     // reference units per wheel notch
  // With a Mask on the viewport: children of the content lying wholly outside the mask are not
  // drawn at all (for long lists of items that stay inside their own rectangles).
  bool cullContent = false;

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
  // While dragging, the finger's speed is followed frame by frame (the moves of one frame over
  // its time, smoothed), so a finger that stopped before lifting does not fling.
  void FollowFinger();
  bool dragging_ = false;
  Vec2 velocity_;
  Vec2 dragFrame_;  // the finger's moves since the last frame, in viewport units
};

}  // namespace engine
