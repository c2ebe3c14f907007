#pragma once

// The scene names live in game/base, below every folder that names a scene; this header goes
// once the last includes of it name that one.
#include "game/base/SceneNames.h"
