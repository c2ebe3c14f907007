/*
 * Scrolls a content rectangle within a view rectangle. Drags, the wheel, flings and the normalized
 * setters go through ScrollBy, which moves the content and then calls Clamp to pull it back to the
 * allowed range. Bounds supplies both rectangles in the view's space, so the limits hold when the
 * content is scaled or rotated. While a drag lasts, FollowFinger turns its moves into a velocity,
 * which Update spends after the release.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Time.h"
#include "engine/ui/UIFileFields.h"
#include "engine/ui/UISystem.h"

namespace engine {

RectTransform& ScrollRect::view() {
  return viewport ? *viewport : transform();
}

bool ScrollRect::Bounds(Rect& c, Rect& v) {
  RectTransform* ct = content.get();
  if (!ct) return false;
  RectTransform& vt = view();
  // Goes from content space through world space to view space; the four corners are needed because
  // a rotated content has its extremes at any of them.
  const Mat4 toView = vt.worldToLocal() * ct->localToWorld();
  const Rect r = ct->rect();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 p : {Vec2{r.xMin(), r.yMin()}, Vec2{r.xMax(), r.yMax()}, Vec2{r.xMin(), r.yMax()},
                 Vec2{r.xMax(), r.yMin()}}) {
    const Vec3 q = toView.MultiplyPoint(Vec3{p.x, p.y, 0});
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  c = Rect{x0, y0, x1 - x0, y1 - y0};
  v = vt.rect();
  return true;
}

void ScrollRect::ScrollBy(Vec2 delta) {
  RectTransform* ct = content.get();
  if (!ct) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  // The offset is in viewport units; content under a scaled parent moves by its own units.
  const Vec3 lp = ct->localPosition();
  Vec3 d{delta.x, delta.y, 0};
  // For example, under a parent scaled by 2 relative to the view, an offset of 10 becomes 5 in the
  // parent's units.
  if (RectTransform* parent = ct->parent()) {
    const Mat4 m = parent->worldToLocal() * view().localToWorld();
    d = m.MultiplyVector(d);
  }
  ct->set_localPosition(Vec3{lp.x + d.x, lp.y + d.y, lp.z});
  Clamp();
}

// Computes the smallest shift that restores the limits. With a view from 0 to 100 and a content of
// height 300 whose top is at 80, fix.y is 20.
void ScrollRect::Clamp() {
  Rect c, v;
  if (!Bounds(c, v)) return;
  Vec2 fix;
  // Vertical: the top is the start. Larger content stays covering the view.
  if (c.height <= v.height || c.yMax() < v.yMax())
    fix.y = v.yMax() - c.yMax();
  else if (c.yMin() > v.yMin())
    fix.y = v.yMin() - c.yMin();
  // Horizontal: the left is the start.
  if (c.width <= v.width || c.xMin() > v.xMin())
    fix.x = v.xMin() - c.xMin();
  else if (c.xMax() < v.xMax())
    fix.x = v.xMax() - c.xMax();
  if (!horizontal) fix.x = 0;
  if (!vertical) fix.y = 0;
  // Ignores rounding residue, so a resting content is not rewritten each frame.
  if (std::fabs(fix.x) < 1e-4f && std::fabs(fix.y) < 1e-4f) return;
  // A fling that hits an end stops on that axis and may go on along the other.
  if (fix.x != 0) velocity_.x = 0;
  if (fix.y != 0) velocity_.y = 0;
  RectTransform* ct = content.get();
  Vec3 d{fix.x, fix.y, 0};
  if (RectTransform* parent = ct->parent())
    d = (parent->worldToLocal() * view().localToWorld()).MultiplyVector(d);
  const Vec3 lp = ct->localPosition();
  ct->set_localPosition(Vec3{lp.x + d.x, lp.y + d.y, lp.z});
}

float ScrollRect::verticalNormalizedPosition() {
  Rect c, v;
  if (!Bounds(c, v) || c.height <= v.height) return 1;
  // With a view from 0 to 100 and a content of height 300 at its top, yMin is -200, so the result
  // is 200 / 200 = 1.
  return std::clamp((v.yMin() - c.yMin()) / (c.height - v.height), 0.f, 1.f);
}

void ScrollRect::set_verticalNormalizedPosition(float n) {
  Rect c, v;
  if (!Bounds(c, v) || c.height <= v.height) return;
  const float target = v.yMin() - std::clamp(n, 0.f, 1.f) * (c.height - v.height);
  // ScrollBy drops movement on a disabled axis, so the axis is switched on for this call and then
  // restored.
  const bool was = vertical;
  vertical = true;
  ScrollBy(Vec2{0, target - c.yMin()});
  vertical = was;
}

float ScrollRect::horizontalNormalizedPosition() {
  Rect c, v;
  // Content that is missing or fits gives 0, the left start.
  if (!Bounds(c, v) || c.width <= v.width) return 0;
  return std::clamp((v.xMin() - c.xMin()) / (c.width - v.width), 0.f, 1.f);
}

void ScrollRect::set_horizontalNormalizedPosition(float n) {
  Rect c, v;
  if (!Bounds(c, v) || c.width <= v.width) return;
  const float target = v.xMin() - std::clamp(n, 0.f, 1.f) * (c.width - v.width);
  const bool was = horizontal;
  horizontal = true;
  ScrollBy(Vec2{target - c.xMin(), 0});
  horizontal = was;
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
  dragging_ = true;
  velocity_ = {};
  dragFrame_ = {};
}

void ScrollRect::OnDrag(const PointerEventData& d) {
  Vec2 a, b;
  // Both points are converted with the same view, so their difference is the finger's move in view
  // units whatever the canvas scale.
  if (!UISystem::ScreenToLocal(view(), d.position - d.delta, a) ||
      !UISystem::ScreenToLocal(view(), d.position, b))
    return;
  const Vec2 step = b - a;
  dragFrame_ = dragFrame_ + step;
  ScrollBy(step);
}

void ScrollRect::FollowFinger() {
  const float dt = Time::unscaledDeltaTime();
  // Averages the old velocity with this frame's speed: 10 units in 0.02 s is 500 per second, so
  // from rest it becomes 250, then 375. A still finger halves it per frame.
  if (dt > 0) velocity_ = velocity_ * 0.5f + (dragFrame_ / dt) * 0.5f;
  dragFrame_ = {};
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  // The moves of the frame in which the finger lifts count too.
  FollowFinger();
  dragging_ = false;
  if (!inertia) velocity_ = {};
  if (!horizontal) velocity_.x = 0;
  if (!vertical) velocity_.y = 0;
}

void ScrollRect::OnScroll(const PointerEventData& d) {
  velocity_ = {};
  Vec2 delta{-d.scrollDelta.x, -d.scrollDelta.y};  // wheel away from the user shows what is above
  // A view that scrolls just vertically also takes sideways wheel movement, added to the vertical
  // one.
  if (vertical && !horizontal) delta = Vec2{0, -d.scrollDelta.y - d.scrollDelta.x};
  ScrollBy(delta * scrollSensitivity);
}

void ScrollRect::Update() {
  if (dragging_) {
    FollowFinger();
    // The content or the view may have changed size without any pointer move.
    Clamp();
    return;
  }
  if (!inertia) {
    Clamp();
    return;
  }
  const float dt = Time::unscaledDeltaTime();
  if (dt > 0 && (std::fabs(velocity_.x) > 1 || std::fabs(velocity_.y) > 1)) {
    // The power makes the decay independent of the frame rate: two frames of 0.5 s multiply by
    // 0.135 together, as one of 1 s does.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    ScrollBy(velocity_ * dt);
  } else {
    velocity_ = {};
    Clamp();
  }
}

// ---- The "ScrollRect" component of scene and template files ----
namespace {

using namespace uifile;

const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register(
      "ScrollRect", [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
        FieldReader f(j);
        auto* c = o.AddComponent<ScrollRect>();
        c->horizontal = f.Bool("horizontal", false);
        c->vertical = f.Bool("vertical", true);
        c->inertia = f.Bool("inertia", true);
        c->scrollSensitivity = f.Float("scrollSensitivity", c->scrollSensitivity);
        c->cullContent = f.Bool("cull", false);
        // The path is resolved when the object's ReferenceBinder awakes; until then content is
        // unset and Bounds returns false.
        BindPath<RectTransform>(o, f, "content", ctx, [c](RectTransform* t) { c->content = t; });
        BindPath<RectTransform>(o, f, "viewport", ctx, [c](RectTransform* t) { c->viewport = t; });
        f.Finish();
        return c;
      });
  return true;
}();

}  // namespace

}  // namespace engine
