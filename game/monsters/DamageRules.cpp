#include "game/monsters/DamageRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Random.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Text.h"

namespace jewelkin {
namespace {

using engine::Vec3;

int32_t Wrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace

int32_t DamageRules::RollDamage(int32_t attack, int32_t defense, int32_t max_level,
                                engine::RandomStream& rolls) {
  const int32_t over = std::max(Wrap(int64_t{attack} - defense), 0);
  const int32_t r = rolls.Range(0, Wrap(int64_t{max_level} + 1));
  return Wrap(int64_t{over} + r);
}

Vec3 DamageRules::ClampKnockBack(Vec3 p, Vec3 v) {
  if (p.x + v.x > 300) v = {300 - p.x, v.y, 0};
  if (p.x + v.x < -300) v = {-300 - p.x, v.y, 0};
  if (p.y + v.y > 300) v = {v.x, 300 - p.y, 0};
  if (p.y + v.y < -300) v = {v.x, -300 - p.y, 0};
  return v;
}

int32_t DamageRules::DamageFontSize(int32_t damage, int32_t vitality, int32_t font_size) {
  float share = static_cast<float>(damage) / static_cast<float>(vitality);
  // No full vitality to compare with (or an undefined share) counts as a full hit.
  if (!(share < 1.0f)) share = 1.0f;
  // In sixteenths of the share: a few sizes (a step of 4 pixels at the template's 64), each
  // rendered once when the fight loads rather than a new one with nearly every hit.
  const int32_t steps = static_cast<int32_t>(std::lround(share * 16.0f));
  return font_size + font_size * steps / 16;
}

Vec3 DamageRules::DamagePlace(const engine::RectTransform* parent, Vec3 spot) {
  // The numbers rising there: where each is and how far off a new one of its size keeps clear
  // (its width, 0.6 of the font size per bold digit, and its height).
  struct Rising {
    Vec3 at;
    float clear_x, clear_y;
  };
  // Kept from call to call (cleared here), so that a number placed mid-fight allocates nothing.
  static std::vector<Rising> rising;
  rising.clear();
  float step = 150;
  for (size_t i = 0; parent && i < parent->childCount(); ++i) {
    const engine::RectTransform* child = parent->GetChild(i);
    const engine::GameObject* object = child->gameObject();
    const auto* text = object->GetComponent<engine::Text>();
    if (!object->activeSelf() || !text || !object->GetComponent<engine::Gradient>()) continue;
    const auto size = static_cast<float>(std::max(text->fontSize, 1));
    const float width = std::max(0.6f * size * static_cast<float>(text->text().size()), size);
    rising.push_back({child->localPosition(), width, size});
    step = std::max(step, std::min(width, 240.0f));
  }
  // Beside the spot, a little higher, as far across as the widest number there (at most 240):
  // none leaves the screen at the bottom, and quick hits of one size stand side by side.
  // Failing those (a side taken, or the edge of the screen there), above the spot, or two steps
  // across.
  const std::array<Vec3, 6> places{spot,
                                   spot + Vec3{-step, 60, 0},
                                   spot + Vec3{step, 60, 0},
                                   spot + Vec3{0, 150, 0},
                                   spot + Vec3{-2 * step, 30, 0},
                                   spot + Vec3{2 * step, 30, 0}};
  // A place beside the spot that would put a number past the side of a parent wider than the
  // numbers (the field, not a fighter's card) is not taken: the number would be cut at the
  // screen's edge.
  const engine::Rect room = parent ? parent->rect() : engine::Rect{};
  const float half = step / 2;  // of a number as wide as the widest there
  auto off_side = [&](const Vec3& place) {
    return room.width > 2 * (step + half) &&
           (place.x - half < room.x || place.x + half > room.x + room.width);
  };
  Vec3 best = places[0];
  float best_clearance = -1;
  for (const Vec3 place : places) {
    if (place != places[0] && off_side(place)) continue;
    float clearance = std::numeric_limits<float>::max();
    for (const Rising& r : rising)
      clearance = std::min(clearance, std::max(std::abs(r.at.x - place.x) / r.clear_x,
                                               std::abs(r.at.y - place.y) / r.clear_y));
    if (clearance >= 1) return place;
    if (clearance > best_clearance) {
      best_clearance = clearance;
      best = place;
    }
  }
  return best;
}

}  // namespace jewelkin
