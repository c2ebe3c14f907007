#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Fires onClick when a press and its release land on this button while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  void OnPointerClick(const PointerEventData&) override;
};

}  // namespace engine
