#pragma once

#include <string>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

// What a pointer handler learns about the pointer; positions in screen pixels (y down).
struct PointerEventData {
  int pointerId = 0;  // -1 the mouse, otherwise a finger
  Vec2 position;
  Vec2 pressPosition;
  Vec2 delta;        // since the previous event of this pointer
  Vec2 scrollDelta;  // wheel notches, y > 0 away from the user
};

// Interfaces a component implements to receive pointer and keyboard events from the event
// system. The handler of an event is the first component on the hit object or its ancestors
// that implements the interface and is active and enabled.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData&) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData&) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) = 0;
  virtual void OnEndDrag(const PointerEventData&) {}
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData&) = 0;
};
// The selected element (an input field) receives text and keys.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  virtual void OnTextInput(std::string_view utf8) {}
  virtual void OnTextEditing(std::string_view composition, int cursor) {}
  virtual void OnKey(int sdlKeycode) {}
};

}  // namespace engine
