/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer
 * presses and drags become a value in SetFromPointer, and set_value then limits it, stores it,
 * updates the visuals and fires the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIFileFields.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Slider::set_minValue(float v) {
  min_ = v;
  // Brings the old value into the new range, which can fire onValueChanged.
  set_value(value_);
  // Needed even if the value stays, since its normalized position depends on the range.
  UpdateVisuals();
}

void Slider::set_maxValue(float v) {
  max_ = v;
  set_value(value_);
  UpdateVisuals();
}

void Slider::set_value(float v) {
  // The range may run backwards, but std::clamp needs its bounds in order.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // Listeners hear real changes only, so one that sets the same value again does not loop.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // Avoids dividing by zero. A reversed range works too: from 10 to 0, the value 2 gives -8 / -10
  // = 0.8.
  if (max_ == min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  if (RectTransform* f = fillRect.get()) {
    // Only the x anchors follow the value; the y anchors keep the layout's own.
    f->set_anchorMin({0, f->anchorMin().y});
    f->set_anchorMax({n, f->anchorMax().y});
  }
  if (RectTransform* h = handleRect.get()) {
    h->set_anchorMin({n, h->anchorMin().y});
    h->set_anchorMax({n, h->anchorMax().y});
  }
}

void Slider::Update() {
  Selectable::Update();
  UpdateVisuals();
}

void Slider::SetFromPointer(Vec2 screen) {
  // The fill's parent (the fill area) spans the bar; without a fill, the slider itself.
  RectTransform* area = fillRect && fillRect->parent() ? fillRect->parent() : &transform();
  Vec2 local;
  if (!UISystem::ScreenToLocal(*area, screen, local)) return;
  const Rect r = area->rect();
  if (r.width <= 0) return;
  const float t = std::clamp((local.x - r.xMin()) / r.width, 0.f, 1.f);
  // In a range of 10 to 20, a pointer 50 units into an area 200 wide gives t = 0.25 and 12.5, or
  // 13 with wholeNumbers.
  set_value(min_ + (max_ - min_) * t);
}

void Slider::OnPointerDown(const PointerEventData& d) {
  Selectable::OnPointerDown(d);
  if (interactable) SetFromPointer(d.position);
}

void Slider::OnDrag(const PointerEventData& d) {
  if (interactable) SetFromPointer(d.position);
}

// ---- The "Slider" component of scene and template files ----
namespace {

using namespace uifile;

const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register(
      "Slider", [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
        FieldReader f(j);
        auto* c = o.AddComponent<Slider>();
        ReadSelectable(f, *c);
        c->wholeNumbers = f.Bool("wholeNumbers", false);
        c->set_minValue(f.Float("min", 0));
        c->set_maxValue(f.Float("max", 1));
        c->set_value(f.Float("value", 0));
        BindHandlers(f, "onValueChanged", ctx, c->onValueChanged, Ignoring<float>());
        BindPath<RectTransform>(o, f, "fill", ctx, [c](RectTransform* t) {
          c->fillRect = t;
          c->UpdateVisuals();
        });
        BindPath<RectTransform>(o, f, "handle", ctx, [c](RectTransform* t) {
          c->handleRect = t;
          c->UpdateVisuals();
        });
        f.Finish();
        return c;
      });
  return true;
}();

}  // namespace

}  // namespace engine
