#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A bar from minValue to maxValue, left to right. The fill rectangle's right anchor and the
// handle's anchors follow the value. Changing the range keeps the value inside it. When
// interactable, a press or drag on the slider sets the value under the pointer.
class Slider : public Selectable, public IDragHandler {
 public:
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return value_; }
  void set_minValue(float v);
  void set_maxValue(float v);
  void set_value(float v);
  bool wholeNumbers = false;
  float normalizedValue() const;

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  void Update() override;
  void OnPointerDown(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;
  void UpdateVisuals();

 private:
  void SetFromPointer(Vec2 screen);
  float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace engine
