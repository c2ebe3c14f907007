#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ScriptOp {
  Wait,
  Frames,
  WaitFor,
  WaitClickable,
  Click,
  Tap,
  Press,
  Release,
  Type,
  Back,
  Text,
  Dialog,
  Save,
  State,
  Tree,
  Screenshot,
  Sounds,
  Clock,
  ExpectText,
  Monkey,
  Quit
};

struct ScriptCommandInfo {
  ScriptOp op;
  const char* name;
  const char* usage;
  const char* summary;
};

const std::vector<ScriptCommandInfo>& ScriptCommandTable();

// One parsed line of an automation script.
struct ScriptCommand {
  int line = 0;
  ScriptOp op = ScriptOp::Quit;
  std::string name;    // object name, file or clock text
  std::string text;    // rest of the line for type / expect-text
  double number = 0;   // seconds, frames or x
  double number2 = 0;  // y of tap
  bool hasNumber = false;
};

// The longest run one command may ask for; larger counts are refused when the script is read.
inline constexpr double kMaxScriptSeconds = 1e6;
inline constexpr double kMaxScriptFrames = 1e8;

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // "line N: ..." for the first bad line
};

// Parses a whole script before anything runs, so a typo on line 40 fails before line 1 acts.
// Lines whose first non-blank character is '#' are comments; for commands without free text a
// '#' word starts a trailing comment. Free text (type, expect-text) is the rest of the line.
ScriptParse ParseScript(std::string_view source);

}  // namespace engine
