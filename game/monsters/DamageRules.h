#pragma once

#include <cstdint>

#include "engine/base/Math.h"

namespace engine {
class RandomStream;
class RectTransform;
}  // namespace engine

namespace jewelkin {

// The arithmetic of one hit, shared by every fighter: the damage roll, the knock-back's reach,
// the size of the damage number and where the number rises. Plain values in and out (the roll
// draws from the stream it is given, the placement only reads the numbers already rising).
struct DamageRules {
  // The damage of one hit: what attack exceeds defense by, plus a random 0 to max_level drawn
  // from `rolls`.
  static int32_t RollDamage(int32_t attack, int32_t defense, int32_t max_level,
                            engine::RandomStream& rolls);
  // The knock-back offset v of an anchor at p, cut so that the anchor stays in the square
  // from -300 to 300.
  static engine::Vec3 ClampKnockBack(engine::Vec3 p, engine::Vec3 v);
  // The second damage number grows with the share of the full vitality a hit takes, up to twice.
  static int32_t DamageFontSize(int32_t damage, int32_t vitality, int32_t font_size);
  // Where a new damage number under `parent` rises from near `spot`: the first of three places
  // around it that keeps clear of the numbers still rising there (or the clearest), so that the
  // numbers of quick hits, on one fighter or on the next one at the same spot, read apart.
  static engine::Vec3 DamagePlace(const engine::RectTransform* parent, engine::Vec3 spot);
};

}  // namespace jewelkin
