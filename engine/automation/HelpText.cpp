/*
 * Builds the text --help prints by joining the engine's option list, one entry for each row of the
 * script command table, and fixed notes on object names and exit statuses.
 */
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
  // The rows come from the table ParseScript looks commands up in, so a command added there shows
  // up here too, in table order.
  for (const auto& c : ScriptCommandTable())
    s << "  " << c.usage << "\n      " << c.summary << "\n";
  s << "\nNAME is an object's name, or a path Parent/Child (the first part anywhere, each next "
       "part\n"
       "a child of the one before), either ending in #N for the N-th match counted from 1, in "
       "scene\n"
       "load order then depth-first: Text_Level#2, Card_12/Text_Level, Panel_Cards/Button#3.\n"
       "Only active objects count. A monster's status card is Card_<id>, its battle panel\n"
       "BattlePanel_<id>; a friend's and an opponent's panels are FriendPanel_<n> and\n"
       "EnemyPanel_<n> by their place in the line-up, from 1.\n"
       "\nExit status: 0 every command succeeded; 1 a command failed or the script is wrong;\n"
       "3 the game quit on a fatal resource error.\n";
  return s.str();
}

}  // namespace engine
