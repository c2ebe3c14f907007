#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Base of the pressable controls: the interactable flag and the colour tint of the target
// graphic for the normal, pressed and disabled states (applied every frame, multiplied into the
// graphic's own colour).
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;
  Color normalColor = Color::White();
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
  bool tintTransition = true;
  Ref<Graphic> targetGraphic;  // the graphic on this object when not set

  bool isPressed() const { return pressed_; }
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  // Applies the tint now (the frame loop does it in its per-frame phase).
  void ApplyTint();

 protected:
  bool pressed_ = false;
};

}  // namespace engine
