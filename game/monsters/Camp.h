#pragma once

#include <cstdint>

namespace jewelkin {

// Whose side a monster fights on: the player's own roster, a wild opponent or a friend's monster.
enum class Camp : int32_t { Self = 0, Enemy = 1, Ally = 2 };

}  // namespace jewelkin
