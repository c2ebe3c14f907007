#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// Fires onClick when a press and its release land on this button while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;
  void OnPointerClick(const PointerEventData&) override;
};

}  // namespace engine
