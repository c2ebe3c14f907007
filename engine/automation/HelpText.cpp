#include "engine/automation/HelpText.h"

#include <sstream>

#include "engine/automation/ScriptCommand.h"
#include "engine/core/Engine.h"

namespace engine {

std::string LaunchHelpText() {
  std::ostringstream s;
  s << Engine::Usage()
    << "\n"
       "Script commands (one a line, # starts a comment):\n";
  for (const auto& c : ScriptCommandTable())
    s << "  " << c.usage << "\n      " << c.summary << "\n";
  s << "\nExit status: 0 every command succeeded; 1 a command failed or the script is wrong;\n"
       "3 the game quit on a fatal resource error.\n";
  return s.str();
}

}  // namespace engine
