/*
 * Derives a boss's name, level, stats and reward from a world number and guards each calculation
 * against overflow and odd record values. The constructors set world, id_ and level_ first,
 * because the stat methods compute from these fields on every call instead of storing results. The
 * final bosses reuse all of it and replace only the entity and the picture.
 */
#include "game/battle/BossMonster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

// The fallback is static because a reference to it is returned.
const std::string& NameAt(const std::vector<std::string>& names, size_t line) {
  static const std::string none;
  return line < names.size() ? names[line] : none;
}

}  // namespace

// ---- Values ----

int32_t BossMonster::VitalityFactor(int32_t w) {
  // The factor jumps here: world 15 gives 15 * 64 + 64 = 1024, world 16 already 3968.
  if (w >= 16) return 3968;
  return static_cast<int32_t>(int64_t{w} * 64 + 64);
}

int32_t BossMonster::Vitality(int32_t level, int32_t w) {
  // The product needs 64 bits: level 1000000 in world 16 gives 3968000000, which is then held at
  // 2147483647.
  const int64_t v = int64_t{level} * VitalityFactor(w);
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t BossMonster::StartingVitality(int32_t vitality, int32_t boss_damage) {
  // Raising a negative vitality to 0 keeps the clamp's bounds in order. With vitality 1000, damage
  // 1500 leaves 0 and damage -5 leaves 1000.
  const int32_t full = std::max(vitality, 0);
  return full - std::clamp(boss_damage, 0, full);
}

size_t BossMonster::NameLine(int64_t n, size_t count) {
  if (count == 0) return 0;
  const auto c = static_cast<int64_t>(count);
  int64_t line = n % c;
  if (line < 0) line += c;
  return static_cast<size_t>(line);
}

uint64_t BossMonster::DefeatXP(int32_t level) {
  const double xp = std::pow(static_cast<double>(level), 3.0) * 5;
  // Written as a negation so that a NaN would also give 0. The upper limit is tested before the
  // cast, since converting a double that is out of range is undefined. Level 10 gives 5000.
  if (!(xp > 0)) return 0;
  if (xp >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(xp);
}

int32_t BossMonster::NextWorld(int32_t w) {
  return w == std::numeric_limits<int32_t>::max() ? w : w + 1;
}

BossMonster::BossMonster() : Monster(0, 0, Camp::Enemy) {
  set_entity(std::make_unique<BossEntity>(*this));
  const UserStatus& record = *GameStatus::user_status;
  world = record.world_number();
  id_ = static_cast<int32_t>(NameLine(int64_t{world} - 1, ResourceManager::boss_e_names.size()));
  level_ = record.chapter_number();
  ResetBattleData();
  // Set after ResetBattleData so that the reduced value is the one that stands.
  current_vitality = StartingVitality(vitality(), record.boss_damage());
}

BossMonster::BossMonster(int32_t id) : Monster(0, 0, Camp::Enemy) {
  set_entity(std::make_unique<BossEntity>(*this));
  // Adding in 64 bits keeps the largest id from overflowing; stage 0 becomes world 1.
  world = static_cast<int32_t>(std::min<int64_t>(int64_t{id} + 1, 1 << 30));
  id_ = static_cast<int32_t>(NameLine(id, ResourceManager::boss_e_names.size()));
  level_ = GameStatus::GoalChapter(world);
  ResetBattleData();
}

std::string BossMonster::e_name() const {
  return NameAt(ResourceManager::boss_e_names, static_cast<size_t>(id_));
}
std::string BossMonster::j_name() const {
  return NameAt(ResourceManager::boss_j_names, static_cast<size_t>(id_));
}
int32_t BossMonster::attack() const {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{level_} * 2, INT32_MIN, INT32_MAX));
}
int32_t BossMonster::defense() const {
  return attack();
}
int32_t BossMonster::speed() const {
  return attack();
}
int32_t BossMonster::vitality() const {
  return Vitality(level_, world);
}
engine::SpriteRef BossMonster::sprite() const {
  return ResourceManager::sprite_Warlock;
}
FinalBossMonster::FinalBossMonster() {
  // Replaces the BossEntity that the base constructor has already set.
  set_entity(std::make_unique<FinalBossEntity>(*this));
}
FinalBossMonster::FinalBossMonster(int32_t id) : BossMonster(id) {
  set_entity(std::make_unique<FinalBossEntity>(*this));
}
engine::SpriteRef FinalBossMonster::sprite() const {
  return ResourceManager::sprite_FinalWarlock;
}

}  // namespace jewelkin
