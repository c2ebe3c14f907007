/*
 * Switches a set of objects between two recorded placements as the screen turns, and keeps
 * background pictures large enough to fill their parents. Follow compares the current orientation
 * with the last one applied and calls Apply only on a change, while the covers are checked on
 * every call.
 */
#include "game/presentation/OrientationLayout.h"

#include <algorithm>

#include "game/presentation/SceneController.h"

namespace jewelkin {

// Call this while the object still stands in its portrait place, since that place is read from it
// here.
void OrientationLayout::Add(engine::RectTransform* transform, Place landscape) {
  if (!transform) return;
  // The scale is placed only where the landscape table gives one (others animate it).
  Place portrait{transform->anchoredPosition(), transform->sizeDelta(), std::nullopt};
  if (landscape.scale) portrait.scale = transform->localScale();
  entries_.push_back({engine::Ref<engine::RectTransform>(transform), portrait, landscape});
  // An empty value equals neither orientation, so the next Follow places the objects again, the
  // new one included.
  applied_.reset();
}

void OrientationLayout::AddTable(engine::RectTransform* root, std::span<const Row> rows) {
  for (const Row& r : rows)
    Add(*r.path ? root->Find(r.path) : root, {r.pos, r.size, engine::Vec3{r.scale, r.scale, 1}});
  Follow();
}

void OrientationLayout::Apply(bool portrait) {
  for (Entry& e : entries_) {
    engine::RectTransform* t = e.transform.get();
    if (!t) continue;
    const Place& p = portrait ? e.portrait : e.landscape;
    t->set_anchoredPosition(p.pos);
    t->set_sizeDelta(p.size);
    if (p.scale) t->set_localScale(*p.scale);
  }
  applied_ = portrait;
}

void OrientationLayout::Follow() {
  const bool portrait = SceneController::is_portrait;
  if (applied_ != portrait) Apply(portrait);
  for (const auto& c : covers_) {
    engine::RectTransform* t = c.get();
    if (!t || !t->parent()) continue;
    const float s = CoverScale(t->sizeDelta(), t->parent()->size());
    if (t->localScale() != engine::Vec3{s, s, 1}) t->set_localScale({s, s, 1});
  }
}

void OrientationLayout::Cover(engine::RectTransform* picture) {
  if (picture) covers_.emplace_back(picture);
}

float OrientationLayout::CoverScale(engine::Vec2 picture, engine::Vec2 area) {
  if (picture.x <= 0 || picture.y <= 0) return 1;
  // The larger ratio leaves no gap: a 1000 x 1000 picture in a 1080 x 1920 area gets max(1.08,
  // 1.92) = 1.92 and is cut at the sides.
  return std::max(area.x / picture.x, area.y / picture.y);
}

}  // namespace jewelkin
