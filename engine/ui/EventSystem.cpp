#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

struct Pointer {
  int id = 0;
  Vec2 pressPosition, last;
  Ref<Component> press;  // took the press (down handler, or the click handler without one)
  Ref<Component> up;     // receives the release
  Ref<Component> click;
  Ref<Component> drag;
  bool dragging = false;
  bool eligibleForClick = true;
};

struct State {
  std::vector<EventSystem*> systems;
  std::vector<Pointer> pointers;
  Ref<Component> selected;
};

State& S() {
  static State s;
  return s;
}

// First active and enabled component implementing I on go or an ancestor.
template <typename I>
Component* FindHandler(GameObject* go) {
  for (GameObject* o = go; o; o = o->parentObject()) {
    if (o->isDestroyed()) return nullptr;
    for (Component* c : o->components())
      if (dynamic_cast<I*>(c) && c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

template <typename I>
I* As(const Ref<Component>& r) {
  Component* c = r.get();
  return c && c->isActiveAndEnabled() ? dynamic_cast<I*>(c) : nullptr;
}

GameObject* HitObject(Vec2 screen) {
  Graphic* g = UISystem::Raycast(screen);
  return g ? g->gameObject() : nullptr;
}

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
  auto pointers = std::move(S().pointers);
  S().pointers.clear();
  for (Pointer& p : pointers) {
    const PointerEventData d = Data(p, p.last);
    if (p.dragging)
      if (auto* h = As<IDragHandler>(p.drag)) h->OnEndDrag(d);
    if (auto* h = As<IPointerUpHandler>(p.up)) h->OnPointerUp(d);
  }
}

}  // namespace

EventSystem* EventSystem::current() {
  for (EventSystem* e : S().systems)
    if (e->isActiveAndEnabled()) return e;
  return nullptr;
}

void EventSystem::Awake() { S().systems.push_back(this); }

void EventSystem::OnDisable() {
  if (!current()) CancelPointers();
}

void EventSystem::OnDestroy() {
  auto& v = S().systems;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  if (!current()) CancelPointers();
}

bool EventSystem::PointerDown(int id, Vec2 screen) {
  if (!current()) return false;
  if (Find(id)) PointerUp(id, screen);  // a lost release
  Pointer p;
  p.id = id;
  p.pressPosition = p.last = screen;
  GameObject* hit = HitObject(screen);
  Component* down = hit ? FindHandler<IPointerDownHandler>(hit) : nullptr;
  Component* click = hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
  p.press = down ? down : click;
  p.up = hit ? FindHandler<IPointerUpHandler>(hit) : nullptr;
  p.click = click;
  p.drag = hit ? FindHandler<IDragHandler>(hit) : nullptr;
  S().pointers.push_back(p);

  // Selection follows presses: pressing elsewhere deselects the input field.
  Component* select = hit ? FindHandler<ISelectHandler>(hit) : nullptr;
  if (select != S().selected.get()) SetSelected(select);

  const PointerEventData d = Data(p, screen);
  if (auto* h = dynamic_cast<IPointerDownHandler*>(down)) h->OnPointerDown(d);
  return true;
}

bool EventSystem::PointerMove(int id, Vec2 screen) {
  if (!current()) return false;
  Pointer* p = Find(id);
  if (!p) return true;  // hovering: nothing to do on phones
  const PointerEventData d = Data(*p, screen);
  if (!p->dragging && p->drag) {
    const Vec2 moved = screen - p->pressPosition;
    if (std::hypot(moved.x, moved.y) >= kDragThreshold) {
      if (auto* h = As<IDragHandler>(p->drag)) {
        p->dragging = true;
        h->OnBeginDrag(d);
        // Dragging a scroll view takes the pointer away from a button inside it.
        if (p->press.get() != p->drag.get()) {
          if (auto* u = As<IPointerUpHandler>(p->up)) u->OnPointerUp(d);
          p->up = nullptr;
          p->press = nullptr;
          p->eligibleForClick = false;
        }
      }
    }
  }
  if (p->dragging)
    if (auto* h = As<IDragHandler>(p->drag)) h->OnDrag(d);
  p->last = screen;
  return true;
}

bool EventSystem::PointerUp(int id, Vec2 screen) {
  if (!current()) return false;
  Pointer* found = Find(id);
  if (!found) return true;
  Pointer p = *found;
  auto& v = S().pointers;
  v.erase(v.begin() + (found - v.data()));
  const PointerEventData d = Data(p, screen);
  if (p.dragging)
    if (auto* h = As<IDragHandler>(p.drag)) h->OnEndDrag(d);
  if (auto* h = As<IPointerUpHandler>(p.up)) h->OnPointerUp(d);
  if (p.eligibleForClick && p.click) {
    GameObject* hit = HitObject(screen);
    Component* click = hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
    if (click && click == p.click.get())
      if (auto* h = As<IPointerClickHandler>(p.click)) h->OnPointerClick(d);
  }
  return true;
}

bool EventSystem::Wheel(Vec2 screen, Vec2 notches) {
  if (!current()) return false;
  GameObject* hit = HitObject(screen);
  Component* c = hit ? FindHandler<IScrollHandler>(hit) : nullptr;
  if (auto* h = dynamic_cast<IScrollHandler*>(c)) {
    PointerEventData d;
    d.pointerId = -1;
    d.position = screen;
    d.scrollDelta = notches;
    h->OnScroll(d);
  }
  return true;
}

bool EventSystem::TextInput(std::string_view utf8) {
  if (!current()) return false;
  if (auto* h = As<ISelectHandler>(S().selected)) h->OnTextInput(utf8);
  return true;
}

bool EventSystem::TextEditing(std::string_view composition, int cursor) {
  if (!current()) return false;
  if (auto* h = As<ISelectHandler>(S().selected)) h->OnTextEditing(composition, cursor);
  return true;
}

bool EventSystem::Key(int key) {
  if (!current()) return false;
  if (auto* h = As<ISelectHandler>(S().selected)) h->OnKey(key);
  return true;
}

Component* EventSystem::selected() { return S().selected.get(); }

void EventSystem::SetSelected(Component* c) {
  if (c == S().selected.get()) return;
  Ref<Component> old = S().selected;
  S().selected = c;
  if (auto* h = old ? dynamic_cast<ISelectHandler*>(old.get()) : nullptr) h->OnDeselect();
  if (auto* h = dynamic_cast<ISelectHandler*>(c)) h->OnSelect();
}

Component* EventSystem::ClickTargetAt(Vec2 screen) {
  GameObject* hit = HitObject(screen);
  return hit ? FindHandler<IPointerClickHandler>(hit) : nullptr;
}

void EventSystem::ResetForTests() {
  S().pointers.clear();
  S().selected = nullptr;
}

}  // namespace engine
