#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Fires onClick when a press and its release land on this button while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  void OnPointerClick(const PointerEventData&) override;

  // Runs before the onClick handlers of every button a tap fires (the game plays its tap sound
  // here, so no screen has to).
  static inline std::function<void(Button&)> anyClick;
};

}  // namespace engine
