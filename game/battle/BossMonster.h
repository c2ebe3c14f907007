#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/battle/BossEntity.h"
#include "game/monsters/Monster.h"

namespace jewelkin {

// The warlock at the end of a world: an opponent whose level and stats come from the world, not
// from the catalogue. What it does on the field is its entity's (BossEntity.h).
class BossMonster : public Monster {
 public:
  // The boss of the current world at the current chapter, less the damage of earlier tries.
  BossMonster();
  // The boss of world id + 1 at that world's goal chapter and full vitality (the boss rush).
  explicit BossMonster(int32_t id);

  int32_t level() const override { return level_; }
  int32_t id() const override { return id_; }
  std::string e_name() const override;
  std::string j_name() const override;
  uint32_t rarity() const override { return 7; }
  Element element() const override { return Element::Void; }
  int32_t attack() const override;
  int32_t defense() const override;
  int32_t speed() const override;
  int32_t vitality() const override;
  engine::SpriteRef sprite() const override;
  engine::SpriteRef sprite_element() const override { return nullptr; }
  // "BossPanel": there is one boss on the field at a time.
  std::string battle_panel_name() const override { return "BossPanel"; }

  BossEntity& boss_entity() { return static_cast<BossEntity&>(entity()); }

  // The vitality factor of a world: 64 per world plus 64 up to world 15, 3968 from world 16 on.
  static int32_t VitalityFactor(int32_t world);
  // level x factor, held at the largest 32-bit value (a very late world or an edited record).
  static int32_t Vitality(int32_t level, int32_t world);
  // The vitality a boss starts with after earlier tries dealt boss_damage: the damage counts
  // from 0 up to the whole vitality, whatever an edited record holds.
  static int32_t StartingVitality(int32_t vitality, int32_t boss_damage);
  // The boss-name line of a number (world - 1, or the rush's stage): its non-negative remainder.
  static size_t NameLine(int64_t n, size_t count);
  // The XP of a beaten boss: level cubed times 5, held at the largest 64-bit value.
  static uint64_t DefeatXP(int32_t level);
  // The world after a beaten one, held at the largest 32-bit value.
  static int32_t NextWorld(int32_t world);

  int32_t world = 1;

 private:
  int32_t level_ = 1;
  int32_t id_ = 0;
};

// The boss of every fourth world: the same warlock, drawn larger, spinning, in its own picture.
class FinalBossMonster : public BossMonster {
 public:
  FinalBossMonster();
  explicit FinalBossMonster(int32_t id);

  engine::SpriteRef sprite() const override;
};

}  // namespace jewelkin
