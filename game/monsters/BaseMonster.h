#pragma once

#include <cstdint>
#include <string>

#include "game/monsters/Attribute.h"
#include "game/monsters/Camp.h"
#include "game/monsters/Element.h"

namespace jewelkin {

// One row of the monster catalogue. Rows are made only while the catalogue is read and never
// change afterwards; monsters in play share them.
struct BaseMonster {
  int32_t index = 0;   // row number from 0, also the species id
  std::string e_name;  // short name: the part before the first ","
  std::string j_name;  // short name: the part before the first "、"
  std::string icon;    // sprite name under "Sprites/Monster/"
  Element element = Element::Wood;
  uint32_t rarity = 0;  // 1 to 5
  int32_t attack_coefficient = 0;
  int32_t defense_coefficient = 0;
  int32_t speed_coefficient = 0;
  int32_t vitality_coefficient = 0;  // a third of the vitality per level
  std::string e_ability_name;
  std::string j_ability_name;
  Camp ability_target = Camp::Self;
  Attribute ability_attribute = Attribute::Attack;

  static constexpr int32_t TOP_RARITY = 5;
  // The chance that a rarity draw stops where it stands instead of stepping up one; the box room
  // shows its odds from this same number.
  static constexpr float RARITY_STOP_CHANCE = 0.6f;

  // A random rarity from lower_limit up to 5: each step up has the chance 0.4, so at most
  // 5 - lower_limit values are drawn; a limit above 4 comes back unchanged without a draw.
  static int32_t DrawRarity(int32_t lower_limit);

  // The id of a random catalogue row of that rarity and element (Void: any element), every such
  // row equally likely, with one integer draw. When no row has that rarity, the nearest rarity
  // that has rows is used instead (the lower one on a tie), and when no row has that element at
  // all, any element: callers always get a valid species id. Throws std::logic_error only for an
  // empty catalogue, which the game never runs with.
  static int32_t ChooseMonsterIDAtRandom(int32_t rarity, Element element);
};

}  // namespace jewelkin
