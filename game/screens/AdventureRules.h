#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace jewelkin {

// The draws of the adventure map, in the order the map makes them from the shared generator: the
// routes of a crossing with their hints, the extra numbers of a turn, the encounter test after a
// step, the silver key, and the three wild opponents of an encounter. The map seeds the
// generator with the chapter number when it opens, so the same chapter walked the same way gives
// the same crossings; these functions only draw.
class AdventureRules {
 public:
  enum class Direction : int32_t { None = 0, Straight = 1, Left = 2, Right = 3 };

  // A route stays closed on a draw below this; an open route carries a hint on a draw below
  // HINT_CHANCE.
  static constexpr float CLOSED_CHANCE = 0.2f;
  static constexpr float HINT_CHANCE = 0.1f;
  static constexpr float ENCOUNTER_CHANCE = 0.5f;
  static constexpr float SILVER_KEY_CHANCE = 0.1f;
  static constexpr int32_t OPPONENTS = 3;

  struct Crossing {
    bool left = false;
    bool right = false;
    bool straight = false;
    Direction direction = Direction::None;  // the last hint drawn; None when there is none
    std::string message;                    // the hint's text, empty without a hint
    int32_t passes = 0;                     // how often the three routes were drawn
  };

  // One crossing: left, right and straight are drawn in that order (each open route draws its
  // hint chance at once), the whole pass again while no route is open; then, with a hint, one
  // more draw chooses its wording.
  static Crossing DrawCrossing();
  // The hint about `direction`: a sound for u < 0.5, a glitter otherwise. Empty for None.
  static std::string HintMessage(Direction direction, float u);

  // The numbers a turn draws before its straight step (never read): one for a right turn, two
  // for a left turn, none for going straight. Returns the last one drawn (0 without a draw).
  static float DrawTurn(Direction turn);

  static bool IsEncounter(float v) { return v < ENCOUNTER_CHANCE; }
  static bool FindsSilverKey(float w) { return w < SILVER_KEY_CHANCE; }

  struct Opponent {
    int32_t rarity = 0;
    int32_t id = 0;
    int32_t level = 0;
  };
  // Three wild monsters, each drawn as rarity (from 1 up), a species of that rarity and any
  // element, then its level for the current chapter.
  static std::array<Opponent, OPPONENTS> DrawOpponents();

  // Seeds the shared generator with the millisecond of the local clock (0 to 999).
  static void ReseedFromClock();
};

}  // namespace jewelkin
