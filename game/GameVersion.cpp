/*
 * Supplies the version text as a string literal, which callers must not free.
 */
#include "game/GameVersion.h"

namespace jewelkin {
const char* GameVersion() {
  return "0.1.0";
}
}  // namespace jewelkin
