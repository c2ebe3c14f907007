#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Gradient;
class RectTransform;
class Text;
}  // namespace engine

namespace jewelkin {

class AnimationManager;

// The floating texts of a fight (damage numbers, the panels' effect words, the boss's "Go!",
// the words over the screen) taken from copies of one template made at the screen's load, so
// that showing one in the middle of a fight builds nothing.
//
// How it is used:
// - Reserve(holder, count, make) at the load, behind the fade: `make` builds `count` copies of
//   the template under `holder`, an object of the fight's scene, where they wait hidden.
// - Show() hands out a waiting copy: active, moved under `parent` as its last child (drawn over
//   everything there), at (x, y), with the template's looks (text colour, font size, gradient,
//   scale, no turn) and `text`, rising once over `seconds` on `manager`. The caller may change
//   its looks (colour, font size, gradient) straight away, and nothing else; it never returns
//   the copy and keeps no pointer to it past the rise.
// - When the rise ends the pool takes the copy back: `done` runs first (when given), then the
//   copy waits hidden under the holder again. Nobody returns a copy by hand.
// - When every copy is rising, Show makes one more (that frame allocates) and keeps it: the pool
//   grows and never shrinks while its screen lasts.
// - When the scene ends, its copies go with it, rising or not (those under its objects, and the
//   waiting ones under the holder); a rise that finds its copy gone ends and runs its `done`.
//   A copy rising under an object of another scene (the screen's effect canvas) outlives the
//   holder and is destroyed when its rise ends. Without a holder (no fight screen loaded) Show
//   returns null and the caller makes a copy of its own.
// - Reserve again (the next fight) starts a new pool; copies of the old one still rising finish
//   as above and are destroyed.
// - MakeRoomUnder(parent) at the load, for each object the fight shows texts under, gives its
//   list of children room for every copy of the pool at once, so that handing them out there
//   adds nothing to the heap either (until the pool grows).
class FloatingTexts {
 public:
  using Make = std::function<engine::GameObject*(engine::RectTransform* parent)>;
  using Done = std::function<void()>;

  static void Reserve(engine::RectTransform* holder, size_t count, const Make& make);
  // True while a pool's holder lives: Show then always hands out a copy.
  static bool ready() { return static_cast<bool>(holder_); }
  // Null when not ready(); `done` is taken only when a copy is handed out.
  static engine::GameObject* Show(AnimationManager& manager, engine::RectTransform* parent, float x,
                                  float y, float seconds, const std::string& text,
                                  Done&& done = nullptr);

  static void MakeRoomUnder(engine::RectTransform* parent);
  // Copies waiting, and all copies of the pool still alive (waiting or rising).
  static size_t waiting();
  static size_t alive();
  // Forgets the pool (copies still rising are destroyed when they finish).
  static void Clear();

 private:
  struct Looks {
    engine::Color color, tint, gradient_top, gradient_bottom;
    int font_size = 0;
    engine::Vec3 scale{1, 1, 1};
  };
  struct Slot {
    engine::Ref<engine::GameObject> object;
    engine::Text* text = nullptr;
    engine::Gradient* gradient = nullptr;
    uint32_t shown = 0;    // which showing of the slot is rising; 0 while it waits
    bool retired = false;  // from an earlier pool: destroyed when its rise ends
  };
  static void Finish(size_t index, uint32_t shown);
  static size_t Add(engine::GameObject* copy);

  static std::vector<Slot> slots_;
  static engine::Ref<engine::RectTransform> holder_;
  static Looks looks_;
  static Make make_;
  static uint32_t showings_;
};

}  // namespace jewelkin
