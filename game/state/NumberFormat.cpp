/*
 * Inserts commas from the right, so positions still to come do not move.
 */
#include "game/state/NumberFormat.h"

namespace jewelkin {

std::string FormatNumber(uint64_t value) {
  std::string digits = std::to_string(value);
  // Stopping above 0 keeps "123" from becoming ",123".
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

}  // namespace jewelkin
