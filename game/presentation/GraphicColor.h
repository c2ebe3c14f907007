#pragma once

#include <concepts>
#include <cstddef>
#include <stdexcept>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace jewelkin {

// Anything drawn with a colour of its own: the UI's graphics (images, texts) keep it in a `color`
// field; other drawables may offer `color()` and `set_color(Color)` instead.
template <class G>
concept ColorField = std::derived_from<G, engine::Component> && requires(G& g, engine::Color c) {
  g.color = c;
  { g.color } -> std::convertible_to<engine::Color>;
};
template <class G>
concept ColorAccessors = std::derived_from<G, engine::Component> &&
    requires(G& g, engine::Color c) {
  { g.color() } -> std::convertible_to<engine::Color>;
  g.set_color(c);
};
template <class G>
concept ColoredGraphic = ColorField<G> || ColorAccessors<G>;

// The colour of a drawable element as the alpha and palette routines drive it: a weak handle to
// the element plus how to read and write its colour, so the routines work for every kind of
// graphic without knowing it. Reading or writing the colour of a destroyed (or missing) element
// throws, which ends the routine through its error path: the engine logs the error and the
// routine's completion action still runs.
class GraphicColor {
 public:
  GraphicColor() = default;
  GraphicColor(std::nullptr_t) {}  // NOLINT: no graphic
  template <ColoredGraphic G>
  GraphicColor(G* graphic)  // NOLINT: converts implicitly, like the element it stands for
      : target_(static_cast<engine::Component*>(graphic)),
        get_([](engine::Component& c) -> engine::Color {
          if constexpr (ColorField<G>) {
            return static_cast<G&>(c).color;
          } else {
            return static_cast<G&>(c).color();
          }
        }),
        set_([](engine::Component& c, engine::Color v) {
          if constexpr (ColorField<G>) {
            static_cast<G&>(c).color = v;
          } else {
            static_cast<G&>(c).set_color(v);
          }
        }) {}
  template <ColoredGraphic G>
  GraphicColor(G& graphic) : GraphicColor(&graphic) {}  // NOLINT

  // False once the element is destroyed, or when none was given.
  explicit operator bool() const { return get_ != nullptr && static_cast<bool>(target_); }

  // The liveness check runs before the call reads the function pointer, which is null when no
  // graphic was given.
  engine::Color color() const {
    engine::Component& c = Alive();
    return get_(c);
  }
  void set_color(engine::Color v) const {
    engine::Component& c = Alive();
    set_(c, v);
  }

 private:
  engine::Component& Alive() const {
    if (!*this) throw std::runtime_error("colour animation of a destroyed or missing graphic");
    return *target_;
  }

  engine::Ref<engine::Component> target_;
  engine::Color (*get_)(engine::Component&) = nullptr;
  void (*set_)(engine::Component&, engine::Color) = nullptr;
};

}  // namespace jewelkin
