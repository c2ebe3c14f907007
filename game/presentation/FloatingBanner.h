#pragma once

#include <functional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "game/presentation/AnimationManager.h"

namespace engine {
class Text;
}

namespace jewelkin {

// A stretch of a canvas from low to high (reference units, y up).
struct BannerSpan {
  float low = 0, high = 0;
  float height() const { return high - low; }
  bool operator==(const BannerSpan&) const = default;
};

// The tallest stretch of `area` that none of `taken` overlaps (of two as tall, the upper one);
// an empty span at the area's middle when all of it is taken. Sorts `taken`.
BannerSpan TallestFreeSpan(BannerSpan area, std::vector<BannerSpan>& taken);

// How a banner whose ink is `ink_height` tall rises through the free stretch `free`: the foot
// of its ink at the start and at the end, and the scale it is drawn at. The path is centred in
// the stretch and rises by up to `rise`; a stretch lower than the ink draws it smaller, down to
// `min_scale`.
struct BannerPath {
  float start = 0, end = 0, scale = 1;
};
BannerPath PlanBanner(BannerSpan free, float ink_height, float rise, float min_scale);

// A text that floats up through the free band of the screen for a few seconds and then goes:
// the banner of an encounter, over the member list that opens with it. Every frame it asks what
// it must keep clear of (screen rectangles: titles, cards, buttons, the header band), finds the
// tallest stretch of its canvas that none of them crosses and rises through it, so it follows
// the list as it is laid out and as the screen turns. Its text keeps the house minimum.
class FloatingBanner : public engine::Component {
 public:
  static constexpr float RISE = 100;  // reference units over the banner's life
  // Adds the screen rectangles to keep clear of to the list it is given.
  using KeepClear = std::function<void(std::vector<engine::Rect>&)>;

  // Starts the banner on the text of this object, whose parent is a root canvas; `after` runs
  // when it has gone.
  void Begin(float seconds, KeepClear keep_clear, Action after);
  void Update() override;
  // Places the text for the time elapsed so far.
  void Place();

 private:
  engine::Text* text_ = nullptr;
  float seconds_ = 1, elapsed_ = 0;
  KeepClear keep_clear_;
  Action after_;
  // Kept from frame to frame, so that a frame's placing allocates nothing.
  std::vector<engine::Rect> keep_;
  std::vector<BannerSpan> taken_;
};

}  // namespace jewelkin
