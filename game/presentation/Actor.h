#pragma once

#include "engine/core/Component.h"

namespace jewelkin {

// Hosts the timed routines of one AnimationManager; it has no state or behaviour of its own.
class Actor : public engine::Component {};

}  // namespace jewelkin
