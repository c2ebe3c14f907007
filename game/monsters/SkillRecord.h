#pragma once

#include <cstdint>

#include "game/monsters/Element.h"

namespace jewelkin {

// The player's skill in each element as the monsters see it: the rank is the highest level an own
// monster of that element grows to, and a jewel whose monster is already at it turns into skill
// experience instead. The record that keeps both (game/state/UserStatus.h) stands on a floor
// above; the game's state hooks it in here when it loads the record (GameStatus::LoadUserStatus).
// Without a record an own monster reaches no level and a jewel earns nothing.
class SkillRecord {
 public:
  // The element's skill rank; 0 with no record, or none for that element.
  static int32_t Rank(Element element) { return rank ? rank(element) : 0; }
  // Adds skill experience to the element; nothing with no record.
  static void AddExperience(Element element, uint64_t points) {
    if (add_experience) add_experience(element, points);
  }

  static inline int32_t (*rank)(Element element) = nullptr;
  static inline void (*add_experience)(Element element, uint64_t points) = nullptr;
};

}  // namespace jewelkin
