#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/presentation/Size.h"

namespace jewelkin {

// The arithmetic of the collection screen on plain values: the three filter groups, the five grid
// orders, the card grid, the member list's places and the recommended party.
class CollectionRules {
 public:
  // What the grid and the recommendation look at of one roster monster.
  struct Card {
    int32_t index = 0;
    int32_t recent = 0;
    int32_t level = 0;  // 0: not collected
    int32_t max_level = 0;
    int32_t rarity = 0;
    int32_t element = 0;  // Element value; Void (5) or anything else passes every element filter
  };

  // The twelve filters: elements Wood ... Water, rarities 1 ... 5, then collected and not.
  struct Filters {
    std::array<bool, 5> element{true, true, true, true, true};
    std::array<bool, 5> rarity{true, true, true, true, true};
    std::array<bool, 2> collected{true, false};  // [0] collected, [1] not collected

    bool operator==(const Filters&) const = default;
    // Every filter on.
    void ShowAll();
    // The tint order of the filter buttons: five elements, five rarities, collected, not.
    std::array<bool, 12> InButtonOrder() const;
  };

  // A press on filter `i` of a group: a fully shown group keeps only the pressed kind; otherwise
  // the kind is toggled, and a group left empty is shown whole again.
  template <size_t N>
  static void Press(std::array<bool, N>& group, size_t i) {
    if (i >= N) return;
    bool all = true;
    for (bool b : group) all = all && b;
    if (all) group.fill(false);
    group[i] = !group[i];
    bool none = true;
    for (bool b : group) none = none && !b;
    if (none) group.fill(true);
  }

  static bool Passes(const Filters& filters, const Card& card);

  // The roster positions in grid order for the order drop-down's value: 0 (and any value
  // unknown) catalogue index, 1 most recently used first, 2 highest level first, 3 highest rarity
  // first, 4 by element. Stable: equal keys keep the roster order.
  static std::vector<size_t> Order(const std::vector<Card>& roster, int order);
  // Collected monsters that can still grow, by level (highest first), then fully grown ones by
  // level, then uncollected ones; stable.
  static std::vector<size_t> RecommendOrder(const std::vector<Card>& roster);

  // Local position of the k-th shown card (from 0) in the grid content: `columns` columns (two in
  // portrait), margin m between and around the cards, rows downwards.
  struct Point {
    int32_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
  };
  static Point CardPosition(int32_t k, Size card, int32_t margin, int32_t columns = 2);
  // Height of the grid content when the last card shown is the k-th (k = -1: none shown, the
  // content keeps the height of one row).
  static int32_t ContentHeight(int32_t last_k, Size card, int32_t margin, int32_t columns = 2);
  // How many cards fit side by side in a grid `width` units wide (at least one).
  static int32_t Columns(float width, Size card, int32_t margin);

  // Centre of the i-th member's and the j-th opponent's battle panel in the member list panel.
  static Point MemberPosition(int32_t i, Size panel, int32_t margin);
  static Point EnemyPosition(int32_t j, Size panel, int32_t margin);
};

}  // namespace jewelkin
