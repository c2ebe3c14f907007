/*
 * Floats a text banner upwards through the tallest free vertical gap of its parent, then destroys
 * it and runs a closing action. Begin() places it at once and Update() again each frame. Place()
 * gathers the spans to avoid, picks a gap with TallestFreeSpan() and fits the banner into it with
 * PlanBanner(). The path is worked out afresh each time, so the banner follows changes of layout
 * while it moves.
 */
#include "game/presentation/FloatingBanner.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace jewelkin {
namespace {

// The room kept between the banner's ink and what it keeps clear of.
constexpr float kGap = 10;

}  // namespace

// Sweeps upwards with `from` at the top of what is covered so far; `taken` is left sorted. Area
// 0..100 with 20..30 and 25..60 taken offers 0..20, rejects 30..25 and returns 60..100.
BannerSpan TallestFreeSpan(BannerSpan area, std::vector<BannerSpan>& taken) {
  std::sort(taken.begin(), taken.end(),
            [](const BannerSpan& a, const BannerSpan& b) { return a.low < b.low; });
  BannerSpan best{0, 0};
  bool found = false;
  float from = area.low;
  auto offer = [&](float low, float high) {
    // Upwards, so that of two as tall the upper one is kept.
    if (high > low && (!found || high - low >= best.height())) {
      best = {low, high};
      found = true;
    }
  };
  for (const BannerSpan& t : taken) {
    if (t.high <= from || t.low >= area.high) continue;
    offer(from, std::min(t.low, area.high));
    from = std::max(from, t.high);
  }
  offer(from, area.high);
  // With no room at all, an empty span in the middle still gives the banner a place.
  if (!found) {
    const float middle = (area.low + area.high) / 2;
    return {middle, middle};
  }
  return best;
}

// Free 0..100, ink 40 and rise 30 give 10..90 after the gaps, scale 1, start 15 and end 45, so the
// ink sweeps 15..85, centred in the room.
BannerPath PlanBanner(BannerSpan free, float ink_height, float rise, float min_scale) {
  BannerPath p;
  if (free.height() > 2 * kGap) free = {free.low + kGap, free.high - kGap};
  const float room = std::max(free.height(), 0.f);
  // The inner min keeps clamp's bounds in order when min_scale exceeds 1. Ink still too tall at
  // the smallest scale gets no travel and sticks out equally at both ends.
  if (ink_height > 0) p.scale = std::clamp(room / ink_height, std::min(min_scale, 1.f), 1.f);
  const float ink = ink_height * p.scale;
  const float travel = std::clamp(room - ink, 0.f, std::max(rise, 0.f));
  p.start = free.low + (room - ink - travel) / 2;
  p.end = p.start + travel;
  return p;
}

void FloatingBanner::Begin(float seconds, KeepClear keep_clear, Action after) {
  text_ = gameObject()->GetComponent<engine::Text>();
  seconds_ = seconds > 0 ? seconds : 0;
  elapsed_ = 0;
  keep_clear_ = std::move(keep_clear);
  after_ = std::move(after);
  Place();
}

void FloatingBanner::Update() {
  elapsed_ += engine::Time::deltaTime();
  if (elapsed_ >= seconds_) {
    // Taken out of the member first, so the call does not depend on this component after
    // Destroy().
    Action after = std::move(after_);
    after_ = nullptr;
    engine::GameObject::Destroy(gameObject());
    if (after) after();
    return;
  }
  Place();
}

void FloatingBanner::Place() {
  engine::RectTransform& t = transform();
  const engine::RectTransform* canvas = t.parent();
  if (!canvas || !text_) return;
  const engine::Rect r = canvas->rect();
  keep_.clear();
  taken_.clear();
  if (keep_clear_) keep_clear_(keep_);
  for (const engine::Rect& s : keep_) {
    engine::Vec2 a, b;
    if (!engine::UISystem::ScreenToLocal(*canvas, {s.xMin(), s.yMin()}, a) ||
        !engine::UISystem::ScreenToLocal(*canvas, {s.xMax(), s.yMax()}, b))
      continue;
    taken_.push_back({std::min(a.y, b.y), std::max(a.y, b.y)});
  }
  // The ink of the text as laid out at scale 1, in its own units.
  float ink_low = 0, ink_high = 0;
  bool any = false;
  for (const engine::TextQuad& q : text_->quads()) {
    if (!q.texture) continue;
    for (const engine::Vec2& v : q.v) {
      ink_low = any ? std::min(ink_low, v.y) : v.y;
      ink_high = any ? std::max(ink_high, v.y) : v.y;
      any = true;
    }
  }
  if (!any) {
    const engine::Rect own = t.rect();
    ink_low = own.yMin();
    ink_high = own.yMax();
  }
  // The scale at which the font reaches the house minimum size.
  const float min_scale = static_cast<float>(engine::Text::kHouseMinimum) /
                          static_cast<float>(std::max(text_->fontSize, 1));
  // Between what it keeps clear of, never below all of it: the banner stays with what it
  // belongs to.
  BannerSpan area{r.yMin(), r.yMax()};
  if (!taken_.empty()) {
    area.low = r.yMax();
    for (const BannerSpan& s : taken_) area.low = std::min(area.low, std::max(s.low, r.yMin()));
  }
  const BannerPath path =
      PlanBanner(TallestFreeSpan(area, taken_), ink_high - ink_low, RISE, min_scale);
  const float done = seconds_ > 0 ? std::clamp(elapsed_ / seconds_, 0.f, 1.f) : 1.f;
  const float foot = path.start + (path.end - path.start) * done;
  t.set_localScale({path.scale, path.scale, 1});
  // Subtracting the scaled ink_low puts the lowest edge of the ink, not the element's origin, at
  // `foot`.
  t.set_localPosition({0, foot - ink_low * path.scale, 0});
}

}  // namespace jewelkin
