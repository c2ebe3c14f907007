/*
 * Holds the one definition of each shared wait, lengths in seconds.
 */
#include "game/presentation/WaitFor.h"

namespace jewelkin {

const engine::Seconds WaitFor::split_second{0.1f};
const engine::Seconds WaitFor::half_a_second{0.5f};
const engine::Seconds WaitFor::a_second{1.0f};

}  // namespace jewelkin
