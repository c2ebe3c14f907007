#pragma once

#include <cstdint>

namespace jewelkin {

// The value an ability changes (Vitality is never changed by an ability).
enum class Attribute : int32_t { Attack = 0, Defense = 1, Speed = 2, Vitality = 3 };

}  // namespace jewelkin
