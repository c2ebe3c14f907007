#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData&) {
  if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

}  // namespace engine
