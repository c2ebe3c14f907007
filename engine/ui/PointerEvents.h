#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

// Handlers for a press on the element and its release (wherever the pointer is by then).
class PointerEvents : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Event<> onDown;
  Event<> onUp;
  void OnPointerDown(const PointerEventData&) override { onDown.Invoke(); }
  void OnPointerUp(const PointerEventData&) override { onUp.Invoke(); }
};

}  // namespace engine
