#pragma once

#include <cstdint>

#include "engine/ui/Button.h"
#include "game/monsters/FieldEntity.h"

namespace jewelkin {

class BossMonster;

// The warlock's picture on the field: it grows out of nothing when it enters, cycles its
// panel's portrait through the element colours, can be tapped for a little damage, is never
// knocked back and, when beaten, flattens out and disappears.
class BossEntity : public FieldEntity {
 public:
  explicit BossEntity(BossMonster& boss);

  void Build() override;
  void PutToBattleField(engine::RectTransform* transform_battlefield,
                        engine::Vec3 vector3_position) override;
  void AttackTo(Monster* monster_target) override;
  void HitTo(Monster* monster_target, AttackFrames frames_attack) override;
  void TakeDamage(int32_t damage, AttackFrames frames_attack) override;
  void ShowDamage(int32_t damage) override;
  // The fall of a beaten boss: it flashes and flattens for five seconds, then hides. Runs once,
  // however many hits land on the beaten boss.
  void FallDown();
  bool fallen() const { return fallen_; }
  // The tap's damage runs from 0 to max_damage - 1 (the world number).
  int32_t max_damage() const { return max_damage_; }

 protected:
  // Builds the panel when it does not exist yet, and the entity's picture (a copy of the
  // entity template with the boss's look).
  void BuildBossEntity();
  // The picture's button that takes the player's taps, made once, with the picture.
  engine::Button& TapButton();

 private:
  int32_t max_damage_ = 1;
  bool fallen_ = false;
};

// The final warlock's picture: drawn larger and spinning, its panel's portrait spinning too.
class FinalBossEntity : public BossEntity {
 public:
  using BossEntity::BossEntity;
  void Build() override;
};

}  // namespace jewelkin
