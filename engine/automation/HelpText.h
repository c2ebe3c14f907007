#pragma once

#include <string>

namespace engine {

// The text --help prints: every option of the game binary and every script command.
std::string LaunchHelpText();

}  // namespace engine
