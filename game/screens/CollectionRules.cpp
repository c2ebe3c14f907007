/*
 * Works out on plain values which roster monsters the collection grid shows, in what sequence and
 * where. Sorting yields positions into the roster instead of moved cards, so a caller can walk
 * them, test each with the filters and count the ones that pass as k for the layout. The functions
 * share no state, and the layout ones must get the same card size, margin and column count to
 * agree.
 */
#include "game/screens/CollectionRules.h"

#include <algorithm>
#include <numeric>

namespace jewelkin {

void CollectionRules::Filters::ShowAll() {
  element.fill(true);
  rarity.fill(true);
  collected.fill(true);
}

std::array<bool, 12> CollectionRules::Filters::InButtonOrder() const {
  std::array<bool, 12> on{};
  for (size_t i = 0; i < 5; ++i) on[i] = element[i];
  for (size_t i = 0; i < 5; ++i) on[5 + i] = rarity[i];
  on[10] = collected[0];
  on[11] = collected[1];
  return on;
}

// A card must pass all three groups. Element and rarity are range-checked before they index the
// arrays, so an out-of-range value skips that group.
bool CollectionRules::Passes(const Filters& f, const Card& c) {
  if (c.element >= 0 && c.element < 5 && !f.element[static_cast<size_t>(c.element)]) return false;
  if (c.rarity >= 1 && c.rarity <= 5 && !f.rarity[static_cast<size_t>(c.rarity - 1)]) return false;
  return c.level == 0 ? f.collected[1] : f.collected[0];
}

namespace {

template <typename Key>
std::vector<size_t> StableBy(const std::vector<CollectionRules::Card>& roster, Key key) {
  std::vector<size_t> order(roster.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return key(roster[a]) < key(roster[b]); });
  return order;
}

}  // namespace

std::vector<size_t> CollectionRules::Order(const std::vector<Card>& roster, int order) {
  // Keys in 64 bits so that negating the smallest 32-bit value cannot overflow.
  switch (order) {
    case 1:
      return StableBy(roster, [](const Card& c) { return -int64_t{c.recent}; });
    case 2:
      return StableBy(roster, [](const Card& c) { return -int64_t{c.level}; });
    case 3:
      return StableBy(roster, [](const Card& c) { return -int64_t{c.rarity}; });
    case 4:
      return StableBy(roster, [](const Card& c) { return int64_t{c.element}; });
    default:
      return StableBy(roster, [](const Card& c) { return int64_t{c.index}; });
  }
}

// Pairs compare by group first, then by negated level. Level 0 is tested first, so an uncollected
// card with max_level 0 still lands in the last group.
std::vector<size_t> CollectionRules::RecommendOrder(const std::vector<Card>& roster) {
  return StableBy(roster, [](const Card& c) {
    const int64_t group = c.level == 0 ? 2 : c.level >= c.max_level ? 1 : 0;
    return std::pair<int64_t, int64_t>{group, -int64_t{c.level}};
  });
}

// With 100 x 50 cards, margin 10 and two columns, k = 3 is column 1, row 1: x = 120, y = -70.
CollectionRules::Point CollectionRules::CardPosition(int32_t k, Size card, int32_t m,
                                                     int32_t columns) {
  const int32_t n = std::max(columns, 1);
  return {(k % n) * (card.width + m) + m, -(k / n) * (card.height + m) - m};
}

int32_t CollectionRules::ContentHeight(int32_t last_k, Size card, int32_t m, int32_t columns) {
  const int32_t n = std::max(columns, 1);
  return (std::max(last_k, -1) / n + 1) * (card.height + m) + m;  // none shown: one row
}

// Each card takes its width plus one margin, after one leading margin: width 340, card 100, margin
// 10 gives 330 / 110 = 3.
int32_t CollectionRules::Columns(float width, Size card, int32_t m) {
  if (card.width + m <= 0) return 1;
  return std::max(1, static_cast<int32_t>((width - static_cast<float>(m)) /
                                          static_cast<float>(card.width + m)));
}

CollectionRules::Point CollectionRules::MemberPosition(int32_t i, Size panel, int32_t m) {
  return {i * (panel.width + m) + panel.width / 2 + m, panel.height / 2 + 140};
}

// Same columns as the members, 480 units higher.
CollectionRules::Point CollectionRules::EnemyPosition(int32_t j, Size panel, int32_t m) {
  return {j * (panel.width + m) + panel.width / 2 + m, panel.height / 2 + 620};
}

}  // namespace jewelkin
