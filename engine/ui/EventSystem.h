#pragma once

#include <functional>

#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class GameObject;

// The game's input dispatcher. Pointer, wheel, text and key events reach the UI only through the
// first active and enabled event system; switched off (enabled = false), nothing reaches any
// scene and pointers held down are let go without a click.
//
// A press goes to the topmost raycast target under the pointer in drawing order; the press,
// click, drag and scroll handlers of it are the components implementing the interface on the
// first object, from the hit one up through its ancestors, that has any. A click fires when the
// release is over the same click handler that took the press, unless the pointer started dragging a
// scroll view first.
class EventSystem : public Component {
 public:
  static EventSystem* current();               // the dispatching one, or null
  static constexpr float kDragThreshold = 10;  // screen pixels

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Input, in screen pixels (mouse: pointerId -1). Returns false when nothing dispatches.
  static bool PointerDown(int pointerId, Vec2 screen);
  static bool PointerMove(int pointerId, Vec2 screen);
  static bool PointerUp(int pointerId, Vec2 screen);
  static bool Wheel(Vec2 screen, Vec2 notches);
  static bool TextInput(std::string_view utf8);
  static bool TextEditing(std::string_view composition, int cursor);
  static bool Key(int sdlKeycode);
  // The back action (Escape, a phone's or browser's back): ends the selected element's edit, or
  // else runs backAction. False when nothing dispatches (input is locked) or nothing took it.
  static bool Back();
  static inline std::function<bool()> backAction;  // set by the game
  // Called for a press that comes while nothing dispatches (input is locked): the game may end
  // what holds the input. The press itself reaches nothing.
  static inline std::function<void()> lockedPress;

  // The selected element (an input field); selecting another deselects it.
  static Component* selected();
  static void SetSelected(Component* c);
  // The object whose click handlers a tap at this point would reach (scripted clicks), or null.
  static GameObject* ClickTargetAt(Vec2 screen);
  static void ResetForTests();
};

}  // namespace engine
