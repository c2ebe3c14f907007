#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Math.h"

namespace jewelkin {

// The three treasure boxes; the value indexes UserStatus::boxes (boxes opened per kind).
enum class BoxRank : int32_t { Gold = 0, Silver = 1, Bronze = 2 };

// The draws of the treasure box room and the odds they give, both from the same chances, so the
// odds the room shows are the odds of its boxes.
struct BoxRoomRules {
  // A box holds ten jewels with this chance, else two with the next one, else one.
  static constexpr float TEN_JEWELS_CHANCE = 0.01f;
  static constexpr float TWO_JEWELS_CHANCE = 0.1f;
  // A silver key found besides, tested once the treasure has closed.
  static constexpr float SILVER_KEY_CHANCE = 0.1f;

  struct Box {
    BoxRank rank;
    int32_t lower_limit;  // the lowest rarity the box can give
    engine::Color light;  // the burst when it opens
    const char* e_name;
    const char* j_name;
  };
  static const Box& ForRank(BoxRank rank);

  // A box that costs a key opens only while the count is above zero (an edited record may hold
  // a negative count).
  static bool CanOpen(int32_t keys) { return keys > 0; }

  // Chance of each rarity (entries 1 to 5; entry 0 is unused) from a box of this lower limit.
  static std::array<double, 6> RarityOdds(int32_t lower_limit);
  struct JewelCountOdds {
    double one = 0, two = 0, ten = 0;
  };
  static JewelCountOdds JewelCounts();

  // The draws, in the order a box makes them: the jewel count (the ten-jewel test, then the
  // two-jewel test only when it failed), each jewel's rarity and species, and last the silver key.
  static int32_t DrawJewelCount();
  static int32_t DrawJewel(int32_t lower_limit);
  static bool DrawSilverKey();

  // A chance as a percentage with at most two decimals and no trailing zeros: "60%", "9.6%".
  static std::string Percent(double chance);
  // What a box of this lower limit can give, English and Japanese, one line per outcome.
  static std::string OddsText(int32_t lower_limit);
};

}  // namespace jewelkin
