/*
 * Keeps the target graphic's tint in step with the control's state. The pointer and disable
 * callbacks change pressed_ and call ApplyTint at once, while Update repeats it to pick up fields
 * that other code set directly.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"

namespace engine {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
  ApplyTint();
}

void Selectable::Update() {
  ApplyTint();
}

void Selectable::ApplyTint() {
  if (!targetGraphic && gameObject()) targetGraphic = gameObject()->GetComponent<Graphic>();
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (!tintTransition) {
    g->tint = Color::White();
    return;
  }
  // Disabled wins over pressed, even if the control is disabled during a press.
  g->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Selectable::OnDisable() {
  pressed_ = false;
  ApplyTint();
}

void Selectable::OnPointerDown(const PointerEventData&) {
  pressed_ = interactable;
  ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  ApplyTint();
}

}  // namespace engine
