/*
 * Holds the arithmetic of a battle apart from its scene: gains of action points, rewards and the
 * places of the panels. The functions keep no state; EarnExperience alone changes something, the
 * record passed to it. Battle asks for the gains in each counted frame, for the places at each
 * layout and for the rewards once after a victory.
 */
#include "game/battle/BattleRules.h"

#include "game/state/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/monsters/Monster.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace jewelkin {

BattleRules::Gains BattleRules::ScaleSpeeds(int32_t ally, int32_t enemy, ActionPointRule rule) {
  if (ally <= 0 || enemy <= 0) {
    // Both speeds are raised by the same amount, which keeps their difference: -3 and 5 become 1
    // and 9. The 64-bit value lets even the smallest int be negated.
    const int32_t m = std::min(ally, enemy);
    const int32_t lift = static_cast<int32_t>(std::llabs(int64_t{m}) + 1);
    ally += lift;
    enemy += lift;
  }
  // Single precision on purpose: a larger speed of 97 gives the faster fighter 199, not 200.
  const float f = rule.scale / static_cast<float>(std::max(ally, enemy));
  Gains g{static_cast<int32_t>(static_cast<float>(ally) * f),
          static_cast<int32_t>(static_cast<float>(enemy) * f)};
  // Speeds 10 and 100 would give 20 and 200; the floor makes that 66, so the slower fighter still
  // gets about one attack to the other's three.
  if (g.ally < rule.floor) g.ally = rule.floor;
  if (g.enemy < rule.floor) g.enemy = rule.floor;
  return g;
}

std::string BattleRules::EarnExperience(UserStatus& user_status,
                                        const BattleStatus::MonsterList& allies,
                                        const BattleStatus::MonsterList& enemies) {
  uint64_t total = 0;
  // Three opponents of level 10 make 3000; each own member sends 600 to its element.
  for (const auto& e : enemies)
    total += static_cast<uint64_t>(std::pow(static_cast<double>(e->level()), 3.0));
  std::array<uint64_t, kElementCount> share{};
  for (const auto& m : allies) {
    const auto e = static_cast<size_t>(m->element());
    if (m->camp == Camp::Self && e < share.size()) share[e] += total / 5;
  }
  std::vector<uint64_t>& xp = user_status.experience_point();
  // The slot after the last element is the common pool.
  if (xp.size() < kElementCount + 1) xp.resize(kElementCount + 1, 0);
  std::string message = "Earned XP / 獲得XP\n";
  for (size_t e = 0; e < share.size(); ++e) {
    if (share[e] == 0) continue;
    total -= share[e];
    xp[e] += share[e];
    message += ElementToEmoji(static_cast<Element>(e)) + " " + FormatNumber(share[e]) + " XP\n";
  }
  xp[kElementCount] += total;
  message += FormatNumber(total) +
             " XP\n\nAlso you collect enemy's jewels...\nさらに敵のジュエルを回収します...";
  return message;
}

int32_t BattleRules::RaisedFriendLevel(int32_t chapter_number, int32_t old_level) {
  // Chapter 100 and level 50 give 75; chapter 10 would give 30, so the next line makes it 51.
  int32_t level = static_cast<int32_t>((int64_t{chapter_number} + old_level) / 2);
  if (level < old_level + 1) level = old_level + 1;
  if (level > 9999) level = 9999;
  return level;
}

float BattleRules::LineUpScale(engine::Vec2 area) {
  return area.x > area.y ? kWideScale : 1.f;
}

engine::Vec3 BattleRules::LineUpPlace(bool opponent, int32_t index, engine::Vec2 area, int32_t w,
                                      int32_t h, int32_t padding) {
  const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
  const auto gap = static_cast<float>(padding), i = static_cast<float>(index);
  if (area.x <= area.y) {
    if (!opponent) return {i * (fw + gap) + fw / 2, fh / 2, 0};
    return {area.x - fw / 2 - i * (fw + gap), area.y - fh / 2 - kHeaderClearance, 0};
  }
  const float s = kWideScale;
  // Divided by the scale because the parent multiplies it back. With panels 100 wide and 20 apart
  // the centres lie at 90 and 210, the third at 150.
  const float edge = kWideMargin / s;
  // The first two side by side from the edge, the third centred below them.
  const float x = index < 2 ? edge + i * (fw + gap) + fw / 2 : edge + fw + gap / 2;
  const float top = (area.y - kWideHeaderClearance) / s - fh / 2;
  const float y = index < 2 ? top : top - fh - gap;
  return {opponent ? area.x / s - x : x, y, 0};
}

}  // namespace jewelkin
