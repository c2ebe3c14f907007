#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// Handlers for a press on the element and its release (wherever the pointer is by then).
class PointerEvents : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  UIEvent<> onDown;
  UIEvent<> onUp;
  void OnPointerDown(const PointerEventData&) override { onDown.Invoke(); }
  void OnPointerUp(const PointerEventData&) override { onUp.Invoke(); }
};

}  // namespace engine
