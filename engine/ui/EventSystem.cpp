/*
 * Turns raw pointer, wheel, text and key input into calls on UI components, with its pointers,
 * selection and registered event systems in one file-local State. The input entry points first ask
 * current() for an active system and return false without one. A press raycasts once and remembers
 * which objects will take the release, click and drag; later moves and the release go to those
 * remembered objects, found by pointer id. Handlers can call back in and change the pointer list,
 * so the code copies Refs before sending and looks the pointer up again afterwards.
 */
#include "engine/ui/EventSystem.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/TestReset.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIFileFields.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// One held finger or mouse button, alive from PointerDown to PointerUp or CancelPointers. Its
// targets are Refs, so an object destroyed during the hold reads as null and Send skips it.
struct Pointer {
  int id = 0;
  // last is updated on each move, even below the drag threshold, so a delta covers one move and
  // not the distance since the press.
  Vec2 pressPosition, last;
  Ref<GameObject> press;  // took the press (down handler, or the click handler without one)
  Ref<GameObject> up;     // receives the release
  Ref<GameObject> click;
  Ref<GameObject> drag;
  bool dragging = false;
  // Cleared once a drag starts on an object other than the one that took the press; PointerUp then
  // sends no click.
  bool eligibleForClick = true;
};

// The systems stand in Awake order, which decides which one current() picks when several are
// enabled. The selection stays stored while its component is inactive, but SelectedHandler then
// passes it no input.
struct State {
  std::vector<EventSystem*> systems;
  std::vector<Pointer> pointers;
  Ref<Component> selected;
};

// A function-local static is built on first use, so code running during static initialisation can
// reach it too.
State& S() {
  static State s;
  return s;
}

// The first object, from go up through its ancestors, with an active and enabled component
// implementing I. Events go to every such component of that object.
template <typename I>
GameObject* FindHandler(GameObject* go) {
  for (GameObject* o = go; o; o = o->parentObject()) {
    // A destroyed object ends the search with null; its ancestors do not get the event instead.
    if (o->isDestroyed()) return nullptr;
    for (Component* c : o->components())
      if (dynamic_cast<I*>(c) && c->isActiveAndEnabled()) return o;
  }
  return nullptr;
}

template <typename I, typename F>
bool Send(const Ref<GameObject>& target, F&& f) {
  GameObject* go = target.get();
  if (!go) return false;
  bool any = false;
  // Copy: a handler may add components.
  const std::vector<Component*> components = go->components();
  for (Component* c : components) {
    if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
    if (I* h = dynamic_cast<I*>(c)) {
      f(*h);
      any = true;
    }
  }
  return any;
}

GameObject* HitObject(Vec2 screen) {
  Graphic* g = UISystem::Raycast(screen);
  return g ? g->gameObject() : nullptr;
}

// The result points into the vector: a press or release handled meanwhile invalidates it, so call
// Find again after every Send.
Pointer* Find(int id) {
  for (Pointer& p : S().pointers)
    if (p.id == id) return &p;
  return nullptr;
}

PointerEventData Data(const Pointer& p, Vec2 position) {
  PointerEventData d;
  d.pointerId = p.id;
  d.position = position;
  d.pressPosition = p.pressPosition;
  d.delta = position - p.last;
  return d;
}

// Lets every held pointer go without a click (the event system was switched off).
void CancelPointers() {
  // The list is emptied before any handler runs, so a handler that calls back in finds no held
  // pointers and nothing is released twice.
  auto pointers = std::move(S().pointers);
  S().pointers.clear();
  for (Pointer& p : pointers) {
    // Using the last position as the current one gives these closing events a zero delta.
    const PointerEventData d = Data(p, p.last);
    if (p.dragging) Send<IDragHandler>(p.drag, [&](IDragHandler& h) { h.OnEndDrag(d); });
    Send<IPointerUpHandler>(p.up, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  }
}

}  // namespace

EventSystem* EventSystem::current() {
  for (EventSystem* e : S().systems)
    if (e->isActiveAndEnabled()) return e;
  return nullptr;
}

void EventSystem::Awake() {
  S().systems.push_back(this);
}

void EventSystem::OnDisable() {
  // Held pointers carry on if another system is still enabled to dispatch them.
  if (!current()) CancelPointers();
}

void EventSystem::OnDestroy() {
  auto& v = S().systems;
  // Removed first, so that current() cannot return the system being destroyed.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  if (!current()) CancelPointers();
}

bool EventSystem::PointerDown(int id, Vec2 screen) {
  if (!current()) {
    if (lockedPress) lockedPress();
    return false;
  }
  // Ending the old press first keeps ids unique in the list, which Find relies on as it returns
  // the first match.
  if (Find(id)) PointerUp(id, screen);  // a lost release
  Pointer p;
  p.id = id;
  p.pressPosition = p.last = screen;
  GameObject* hit = HitObject(screen);
  GameObject* down = hit ? FindHandler<IPointerDownHandler>(hit) : nullptr;
  GameObject* click = hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
  p.press = down ? down : click;
  p.up = hit ? FindHandler<IPointerUpHandler>(hit) : nullptr;
  p.click = click;
  p.drag = hit ? FindHandler<IDragHandler>(hit) : nullptr;
  // Stored before any handler is called, so a handler that disables the event system also cancels
  // this press.
  S().pointers.push_back(p);

  // Selection follows presses: pressing elsewhere deselects the input field.
  GameObject* selectObject = hit ? FindHandler<ISelectHandler>(hit) : nullptr;
  Component* select = nullptr;
  if (selectObject)
    for (Component* c : selectObject->components())
      if (dynamic_cast<ISelectHandler*>(c) && c->isActiveAndEnabled()) {
        select = c;
        break;
      }
  // select is null when nothing selectable was hit, and that clears the selection.
  if (select != S().selected.get()) SetSelected(select);

  const PointerEventData d = Data(p, screen);
  Send<IPointerDownHandler>(Ref<GameObject>(down),
                            [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  return true;
}

bool EventSystem::PointerMove(int id, Vec2 screen) {
  if (!current()) return false;
  Pointer* p = Find(id);
  if (!p) return true;  // hovering: nothing to do on phones
  // Built before last moves on, so delta is the step since the previous event; OnBeginDrag and the
  // first OnDrag share it.
  const PointerEventData d = Data(*p, screen);
  if (!p->dragging && p->drag) {
    const Vec2 moved = screen - p->pressPosition;
    // Measured from the press, not from the last move. Pressed at x = 100, a move to 106 does
    // nothing and a move to 112 begins the drag (12 >= 10) with a delta of 6.
    if (std::hypot(moved.x, moved.y) >= kDragThreshold) {
      const Ref<GameObject> drag = p->drag;
      // If no enabled handler takes the begin, dragging stays false and the next move past the
      // threshold tries again.
      if (Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnBeginDrag(d); })) {
        p = Find(id);
        if (!p) return true;
        p->dragging = true;
        // Dragging a scroll view takes the pointer away from a button inside it.
        if (p->press.get() != p->drag.get()) {
          const Ref<GameObject> up = p->up;
          // Cleared before sending, so the real release later does not reach the same object a
          // second time.
          p->up = nullptr;
          p->press = nullptr;
          p->eligibleForClick = false;
          Send<IPointerUpHandler>(up, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
          p = Find(id);
          if (!p) return true;
        }
      }
    }
  }
  if (p->dragging) {
    const Ref<GameObject> drag = p->drag;
    p->last = screen;
    Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
    return true;
  }
  p->last = screen;
  return true;
}

bool EventSystem::PointerUp(int id, Vec2 screen) {
  if (!current()) return false;
  Pointer* found = Find(id);
  if (!found) return true;
  Pointer p = *found;
  auto& v = S().pointers;
  // Taken off the list before the handlers run; the local copy p serves the rest, and a cancel
  // triggered by a handler no longer finds this pointer.
  v.erase(v.begin() + (found - v.data()));
  const PointerEventData d = Data(p, screen);
  if (p.dragging) Send<IDragHandler>(p.drag, [&](IDragHandler& h) { h.OnEndDrag(d); });
  Send<IPointerUpHandler>(p.up, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (p.eligibleForClick && p.click) {
    // Raycast again after the drag and release handlers, so a click depends on what lies under the
    // pointer once they have run.
    GameObject* hit = HitObject(screen);
    GameObject* click = hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
    if (click && click == p.click.get())
      Send<IPointerClickHandler>(p.click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  }
  return true;
}

bool EventSystem::Wheel(Vec2 screen, Vec2 notches) {
  if (!current()) return false;
  GameObject* hit = HitObject(screen);
  PointerEventData d;
  d.pointerId = -1;
  d.position = screen;
  d.scrollDelta = notches;
  Send<IScrollHandler>(Ref<GameObject>(hit ? FindHandler<IScrollHandler>(hit) : nullptr),
                       [&](IScrollHandler& h) { h.OnScroll(d); });
  return true;
}

namespace {
ISelectHandler* SelectedHandler() {
  Component* c = S().selected.get();
  return c && c->isActiveAndEnabled() ? dynamic_cast<ISelectHandler*>(c) : nullptr;
}
}  // namespace

bool EventSystem::TextInput(std::string_view utf8) {
  if (!current()) return false;
  if (auto* h = SelectedHandler()) h->OnTextInput(utf8);
  return true;
}

bool EventSystem::TextEditing(std::string_view composition, int cursor) {
  if (!current()) return false;
  if (auto* h = SelectedHandler()) h->OnTextEditing(composition, cursor);
  return true;
}

bool EventSystem::Key(int key) {
  if (!current()) return false;
  if (auto* h = SelectedHandler()) h->OnKey(key);
  return true;
}

bool EventSystem::Back() {
  if (!current()) return false;
  if (auto* h = SelectedHandler()) {
    // An active selected element uses up the back action whatever it does with the key; backAction
    // is not asked.
    h->OnKey(SDLK_ESCAPE);
    return true;
  }
  return backAction && backAction();
}

Component* EventSystem::selected() {
  return S().selected.get();
}

void EventSystem::SetSelected(Component* c) {
  if (c == S().selected.get()) return;
  Ref<Component> old = S().selected;
  // Stored before the callbacks, so selected() already gives the new element inside OnDeselect,
  // and selecting it again there returns at once.
  S().selected = c;
  if (auto* h = old ? dynamic_cast<ISelectHandler*>(old.get()) : nullptr) h->OnDeselect();
  if (auto* h = dynamic_cast<ISelectHandler*>(c)) h->OnSelect();
}

GameObject* EventSystem::ClickTargetAt(Vec2 screen) {
  GameObject* hit = HitObject(screen);
  return hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
}

void EventSystem::ResetForTests() {
  // Drops the pointers without sending end-drag or release events. Registered systems stay, as
  // OnDestroy removes them.
  S().pointers.clear();
  S().selected = nullptr;
}

namespace {
const TestReset kReset{ResetStage::Input, "EventSystem", &EventSystem::ResetForTests};
}  // namespace

// ---- The "EventSystem" component of scene and template files ----
namespace {

using namespace uifile;

// The constant exists for its initialiser, which registers the reader during static
// initialisation.
const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register("EventSystem",
                              [](GameObject& o, const Json& j, LoadContext&) -> Component* {
                                FieldReader f(j);
                                f.Finish();
                                return o.AddComponent<EventSystem>();
                              });
  return true;
}();

}  // namespace

}  // namespace engine
