#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/automation/ScriptCommand.h"
#include "engine/base/Math.h"

namespace engine {

class GameObject;

// Runs a parsed automation script against the live game, stepping the engine frame by frame
// at the fixed 1/60 s step, so a run with the same options and script is the same run.
// Reading commands print one JSON object a line to `out`; failures go to `err`.
class ScriptRunner {
 public:
  enum : int { kExitOk = 0, kExitFailed = 1, kExitFatal = 3 };

  ScriptRunner(std::vector<ScriptCommand> commands, std::ostream& out, std::ostream& err);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Runs every command; returns the exit status.
  int Run();

  // Why a scripted click at NAME would not reach its button; empty when it would.
  static std::string ClickRefusal(const std::string& name);

 private:
  struct PendingPointer;
  bool Execute(const ScriptCommand& c);
  bool StepFrames(long long frames);  // false when the game quit meanwhile
  bool Fail(const ScriptCommand& c, const std::string& why);
  bool PointerAt(const ScriptCommand& c, bool down, bool up);
  void TapAt(Vec2 screen);
  bool Monkey(const ScriptCommand& c);

  std::vector<ScriptCommand> commands_;
  std::ostream& out_;
  std::ostream& err_;
  int hook_ = -1;
  std::vector<PendingPointer>* pending_;
  bool quit_ = false;
};

// Reads and runs the script file ("-" for standard input). Returns the exit status.
int RunScriptFile(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace engine
