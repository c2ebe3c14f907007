#pragma once

#include "engine/routine/Routine.h"

namespace jewelkin {

// The fixed waits every routine of the game shares.
struct WaitFor {
  static const engine::Seconds split_second;   // 0.1 s
  static const engine::Seconds half_a_second;  // 0.5 s
  static const engine::Seconds a_second;       // 1 s
};

}  // namespace jewelkin
