#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// What the game tells the script driver about itself; the engine knows nothing of dialogs, save
// records or input locks, so the game installs these at start-up. Unset hooks read as "none".
struct AutomationHooks {
  // {"open":..., "title":..., "message":..., "queued":...}
  static inline std::function<nlohmann::ordered_json()> dialogState;
  // Decodes a stored save value to its JSON text exactly as the game's own reader does; throws
  // on a value that does not decode.
  static inline std::function<std::string(const std::string& stored)> decodeSave;
  // The preference key the game keeps its save record under; empty: no save record.
  static inline std::string saveKey;
  static inline std::function<int()> lockCount;
};

}  // namespace engine
