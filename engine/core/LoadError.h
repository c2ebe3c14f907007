#pragma once

#include <stdexcept>

namespace engine {

// A scene or template file that cannot be built. Component factories throw it for bad fields;
// the loader prefixes the file and the node path.
struct LoadError : std::runtime_error {
  using runtime_error::runtime_error;
};

}  // namespace engine
