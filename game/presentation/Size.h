#pragma once

#include <cstdint>

namespace jewelkin {

// Size of a UI template in layout units, each component cut toward zero. Height comes first.
struct Size {
  int32_t height = 0;
  int32_t width = 0;
  constexpr bool operator==(const Size&) const = default;
};

}  // namespace jewelkin
