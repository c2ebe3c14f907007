#include "game/presentation/OrientationLayout.h"

#include "game/presentation/SceneController.h"

namespace jewelkin {

void OrientationLayout::Add(engine::RectTransform* transform, Place landscape) {
  if (!transform) return;
  // The scale is placed only where the landscape table gives one (others animate it).
  Place portrait{transform->anchoredPosition(), transform->sizeDelta(), std::nullopt};
  if (landscape.scale) portrait.scale = transform->localScale();
  entries_.push_back({engine::Ref<engine::RectTransform>(transform), portrait, landscape});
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
}

}  // namespace jewelkin
