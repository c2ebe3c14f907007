// The automation driver's script parser on any text: either every line is a command or the
// first bad line is named and nothing is kept.
#include <cstdint>
#include <string>

#include "engine/automation/ScriptCommand.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace jewelkin;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const engine::ScriptParse p = engine::ParseScript(fuzz::AsText(data, size));
  if (!p.error.empty()) {
    if (!p.commands.empty()) fuzz::Broken("a bad script kept commands");
    if (p.error.rfind("line ", 0) != 0) fuzz::Broken("an error without its line");
    return 0;
  }
  int line = 0;
  for (const auto& c : p.commands) {
    if (c.line <= line) fuzz::Broken("commands out of line order");
    line = c.line;
    if (c.number < 0 || c.number > engine::kMaxScriptFrames) fuzz::Broken("a count out of range");
  }
  return 0;
}
