/*
 * Picks a random rarity and a random catalogue row for a new monster. The rarity climbs in single
 * steps from a lower limit; the row draw filters ResourceManager::base_monsters by rarity and
 * element, and turns to the nearest rarity with rows when the filter finds nothing. No results are
 * kept between calls.
 */
#include "game/monsters/BaseMonster.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "game/monsters/ResourceManager.h"

namespace jewelkin {
namespace {

constexpr int32_t kTopRarity = BaseMonster::TOP_RARITY;

bool ElementMatches(const BaseMonster& row, Element element) {
  return element == Element::Void || row.element == element;
}

// The rarity whose rows stand in for a rarity that has none: the nearest one with rows of the
// element, the lower on a tie; 0 when the element has no rows at all.
int64_t NearestRarityWithRows(int64_t rarity, Element element) {
  int64_t best = 0;
  int64_t best_distance = 0;
  for (const auto& row : ResourceManager::base_monsters) {
    if (!ElementMatches(*row, element)) continue;
    const int64_t r = row->rarity;
    const int64_t distance = std::llabs(r - rarity);
    // Rarities start at 1, so a best of 0 can stand for "nothing found yet". With rows only at 2
    // and 4 and a wanted 3, both distances are 1 and r < best settles on 2 in whatever order the
    // rows come.
    if (best == 0 || distance < best_distance || (distance == best_distance && r < best)) {
      best = r;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace

int32_t BaseMonster::DrawRarity(int32_t lower_limit) {
  int32_t r = lower_limit;
  // From a limit of 1 the chances are 0.6 for rarity 1, 0.24 for 2, 0.096 for 3, 0.0384 for 4 and
  // the remaining 0.0256 for 5.
  while (r < kTopRarity) {
    if (engine::Random::value() < RARITY_STOP_CHANCE) break;
    ++r;
  }
  return r;
}

int32_t BaseMonster::ChooseMonsterIDAtRandom(int32_t rarity, Element element) {
  const auto& rows = ResourceManager::base_monsters;
  if (rows.empty())
    throw std::logic_error("ChooseMonsterIDAtRandom: the monster catalogue is empty");

  auto collect = [&](int64_t wanted, Element filter) {
    std::vector<int32_t> ids;
    for (const auto& row : rows)
      if (row->rarity == wanted && ElementMatches(*row, filter)) ids.push_back(row->index);
    return ids;
  };

  std::vector<int32_t> ids = collect(rarity, element);
  if (ids.empty()) {
    // Kept apart from element so that the warning can still name the element asked for and tell
    // whether the search was widened.
    Element filter = element;
    int64_t stand_in = NearestRarityWithRows(rarity, filter);
    // 0 means the element has no row at all. The catalogue was checked for rows above, so the
    // second search, with Void, finds one and ids cannot stay empty.
    if (stand_in == 0) {
      filter = Element::Void;
      stand_in = NearestRarityWithRows(rarity, filter);
    }
    engine::Log::Warning("The monster catalogue has no row of rarity " + std::to_string(rarity) +
                         " and element " + std::to_string(static_cast<int>(element)) +
                         "; drawing among rarity " + std::to_string(stand_in) +
                         (filter == element ? "" : " of any element") + " instead");
    ids = collect(stand_in, filter);
  }
  // The indexing relies on Range leaving out its upper bound: three ids must give 0, 1 or 2.
  const int32_t i = engine::Random::Range(0, static_cast<int32_t>(ids.size()));
  return ids[static_cast<size_t>(i)];
}

}  // namespace jewelkin
