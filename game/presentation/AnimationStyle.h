#pragma once

#include <cstdint>

namespace jewelkin {

// How one component (scale, position or rotation) of a keyframe acts.
enum class AnimationStyle : int32_t {
  None = 0,      // left alone during the keyframe
  Relative = 1,  // the vector is an offset, added evenly over the keyframe
  Absolute = 2,  // the vector is the value at the end of the keyframe, reached in a straight line
};

}  // namespace jewelkin
