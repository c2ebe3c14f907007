#pragma once

#include <cstdint>

namespace jewelkin {

// The arithmetic of a skill rank-up: what it costs and how it is paid. A rank-up first uses the
// element's own XP and takes the rest from the common pool.
struct SkillRules {
  static constexpr int32_t MAX_RANK = 9999;

  static bool IsMax(int32_t rank) { return rank >= MAX_RANK; }
  // The pool XP a rank-up still needs: 0 or below when the element's own XP suffices. Taken as
  // signed 64-bit numbers, as the rank-up buttons compare it with the pool.
  static int64_t Cost(uint64_t next, uint64_t own) {
    return static_cast<int64_t>(next) - static_cast<int64_t>(own);
  }
  static bool Affordable(uint64_t next, uint64_t own, uint64_t pool) {
    return static_cast<int64_t>(pool) >= Cost(next, own);
  }

  struct Payment {
    bool paid = false;
    uint64_t own = 0;   // the element's XP afterwards
    uint64_t pool = 0;  // the pool afterwards
  };
  // Pays `need` from the element's XP, the surplus staying with the element, or else the
  // difference from the pool. Refused, with both left as they were, when the two together fall
  // short: the pool never goes below zero.
  static Payment Pay(uint64_t need, uint64_t own, uint64_t pool) {
    if (own > need) return {true, own - need, pool};
    const uint64_t rest = need - own;
    if (pool < rest) return {false, own, pool};
    return {true, 0, pool - rest};
  }
};

}  // namespace jewelkin
