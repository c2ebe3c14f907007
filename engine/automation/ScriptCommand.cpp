/*
 * Turns script text into a list of typed commands through one static table that pairs each command
 * word with its op and usage line. Each line is cut into words, its first word is looked up in the
 * table, and a switch on the op checks the arguments and fills the command's fields. The first
 * failure stops the loop, and the caller then gets a message and no commands. ScriptRunner
 * executes the result without repeating several of these checks, so a limit loosened here reaches
 * it directly.
 */
#include "engine/automation/ScriptCommand.h"

#include <charconv>
#include <cmath>

#include "engine/automation/ObjectAddress.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Clock.h"

namespace engine {

// The table is built on the first call and lives until the program ends, so pointers to its
// entries stay valid. The usage strings are quoted in parse errors, and the 30 s named for
// wait-for must agree with the default set in ParseScript.
const std::vector<ScriptCommandInfo>& ScriptCommandTable() {
  static const std::vector<ScriptCommandInfo> table = {
      {ScriptOp::Wait, "wait", "wait S", "run S seconds of game time"},
      {ScriptOp::Frames, "frames", "frames N", "run N frames"},
      {ScriptOp::WaitFor, "wait-for", "wait-for NAME [S]",
       "run frames until an active object NAME exists (default limit 30 s)"},
      {ScriptOp::WaitClickable, "wait-clickable", "wait-clickable NAME [S]",
       "run frames until NAME is an interactable button a tap at its centre reaches"},
      {ScriptOp::Click, "click", "click NAME",
       "tap the centre of the active button NAME as a finger would; fails when it is missing, "
       "not interactable, covered, or input is switched off"},
      {ScriptOp::Tap, "tap", "tap X Y",
       "press and release at X Y (reference pixels, x right and y down from the top-left); "
       "fails when input is switched off"},
      {ScriptOp::Press, "press", "press NAME",
       "put a finger down at the centre of NAME; fails when it is missing, on no canvas, or "
       "input is switched off"},
      {ScriptOp::Release, "release", "release NAME",
       "lift the finger at the centre of NAME; fails as press does"},
      {ScriptOp::Type, "type", "type NAME TEXT", "focus input field NAME and type TEXT"},
      {ScriptOp::Back, "back", "back",
       "the back action, as Escape or a phone's back key sends it (the next frame's input)"},
      {ScriptOp::Text, "text", "text NAME", "print {\"name\":..., \"text\":...} of a text"},
      {ScriptOp::Dialog, "dialog", "dialog",
       "print {\"open\":..., \"title\":..., \"message\":..., \"queued\":..., \"ready\":...}"},
      {ScriptOp::Save, "save", "save", "print the stored save record decoded to its JSON"},
      {ScriptOp::State, "state", "state",
       "print {\"scenes\":[...], \"lock_count\":..., \"frame\":..., \"time\":...}"},
      {ScriptOp::Tree, "tree", "tree [NAME]",
       "print the object tree (or NAME's) as JSON: name, active, text, \"rect\" {x,y,w,h} "
       "(reference pixels, top-left corner of its box on screen, as tap takes them), "
       "\"interactable\" for controls (flag, active and enabled, its canvas drawn), "
       "\"drawn\" for canvases, \"sprite\" for pictures (its asset path) and \"slider\" "
       "{min,max,value}"},
      {ScriptOp::Screenshot, "screenshot", "screenshot FILE", "write a PNG of the current frame"},
      {ScriptOp::Sounds, "sounds", "sounds",
       "print {\"played\":[{\"kind\":\"effect\"|\"music\", \"name\":..., \"frame\":...}, "
       "...], \"music\":..., \"loops\":[{\"name\":..., \"gain\":..., \"falling\":...}, "
       "...]}: the sounds played since the last sounds command, oldest first, the music loop "
       "now asked for, and the loops that sound now with their gains (0..1, the cross-fade's "
       "share times the music volume) and whether each is fading out"},
      {ScriptOp::Clock, "clock", "clock YYYY-MM-DDTHH:MM:SS", "move the local clock"},
      {ScriptOp::ExpectText, "expect-text", "expect-text NAME TEXT",
       "fail unless the text of NAME contains TEXT"},
      {ScriptOp::Monkey, "monkey", "monkey STEPS [SEED]",
       "STEPS random taps (half of them on an interactable button other than an ad), drags and "
       "held presses "
       "over whatever is on screen, each followed by 1 to 90 frames; fails when the game quits, "
       "a scene is loaded twice, or input stays locked 60 s with no dialog open; then prints "
       "{\"steps\", \"frames\", \"scenes_seen\", \"worst_lock\", \"longest_lock_s\", "
       "\"objects\"/\"sprites\"/\"routines\": {\"first\", \"max\", \"last\"}}"},
      {ScriptOp::Quit, "quit", "quit", "end the run"},
  };
  return table;
}

namespace {

// Splits at runs of blanks and tabs. The words are views into s, not copies, so they last only as
// long as its characters, and ParseScript uses their addresses to find where free text begins. No
// word is ever empty, which lets callers read its first character unchecked; a blank line gives an
// empty list.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    // Without this, blanks at the end of the line would add an empty word.
    if (i >= s.size()) break;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word must be a finite number: "3s" stops before its end and is refused, "1e3" passes,
// and "inf" and "nan", which from_chars reads, fall to isfinite.
bool ParseNumber(std::string_view w, double& out) {
  auto r = std::from_chars(w.data(), w.data() + w.size(), out);
  return r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(out);
}

}  // namespace

ScriptParse ParseScript(std::string_view source) {
  ScriptParse result;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= source.size() && result.error.empty()) {
    size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // A line ending in CR LF would otherwise keep the CR in its last word or free text, since
    // Words does not count it as a blank, and "click OK" would look for another name.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // Only records the message; the caller has to leave the switch or loop itself. A second call
    // on the same line would replace the first message.
    auto fail = [&](const std::string& msg) {
      result.error = "line " + std::to_string(lineNo) + ": " + msg;
    };
    // Every name and text goes into JSON reports and comparisons, which take UTF-8 only.
    if (!Assets::IsValidUtf8(line)) {
      fail("the line is not UTF-8 text");
      break;
    }
    auto words = Words(line);
    if (words.empty() || words[0][0] == '#') {
      if (end == source.size()) break;
      continue;
    }
    const ScriptCommandInfo* info = nullptr;
    for (const auto& c : ScriptCommandTable())
      if (words[0] == c.name) info = &c;
    if (!info) {
      fail("unknown command \"" + std::string(words[0]) + "\" (see --help)");
      break;
    }
    ScriptCommand cmd;
    cmd.line = lineNo;
    cmd.op = info->op;
    const bool freeText = info->op == ScriptOp::Type || info->op == ScriptOp::ExpectText;
    if (!freeText) {
      // Only a word that begins with '#' cuts the line: "click Card#2 # second" keeps Card#2 as
      // its one argument.
      for (size_t i = 1; i < words.size(); ++i)
        if (words[i][0] == '#') {
          words.resize(i);
          break;
        }
    }
    const size_t argc = words.size() - 1;
    // Has to pass before words[1] or words[2] is read, as nothing else guards those indexes.
    auto want = [&](size_t lo, size_t hi) {
      if (argc < lo || argc > hi) {
        fail(std::string("usage: ") + info->usage);
        return false;
      }
      return true;
    };
    // The index i counts from the command word at 0, so argument 1 is words[1]. With integer set,
    // 2.0 passes and 2.5 does not.
    auto number = [&](size_t i, double& out, bool integer, const char* what) {
      if (!ParseNumber(words[i], out) || (integer && out != std::floor(out))) {
        fail(std::string(what) + " \"" + std::string(words[i]) +
             "\" is not a number (usage: " + info->usage + ")");
        return false;
      }
      return true;
    };
    // There is no default case: an op without one here would be accepted with its arguments
    // unread.
    switch (info->op) {
      case ScriptOp::Wait:
      case ScriptOp::Frames:
        if (!want(1, 1) || !number(1, cmd.number, info->op == ScriptOp::Frames, "count")) break;
        if (cmd.number < 0)
          fail("a negative count cannot be run");
        else if (cmd.number > (info->op == ScriptOp::Frames ? kMaxScriptFrames : kMaxScriptSeconds))
          fail("a count above " +
               std::to_string(static_cast<long long>(
                   info->op == ScriptOp::Frames ? kMaxScriptFrames : kMaxScriptSeconds)) +
               " cannot be run");
        cmd.hasNumber = true;
        break;
      case ScriptOp::WaitFor:
      case ScriptOp::WaitClickable:
        if (!want(1, 2)) break;
        cmd.name = words[1];
        // Stands as the limit in seconds unless a second argument overwrites it.
        cmd.number = 30;
        if (argc == 2 && number(2, cmd.number, false, "limit")) {
          if (cmd.number < 0)
            fail("a negative limit cannot be waited");
          else if (cmd.number > kMaxScriptSeconds)
            fail("a limit above " + std::to_string(static_cast<long long>(kMaxScriptSeconds)) +
                 " s cannot be waited");
        }
        cmd.hasNumber = true;
        break;
      case ScriptOp::Click:
      case ScriptOp::Press:
      case ScriptOp::Release:
      case ScriptOp::Text:
      case ScriptOp::Screenshot:
        if (want(1, 1)) cmd.name = words[1];
        break;
      case ScriptOp::Tree:
        // Without an argument the name stays empty, which skips the address check below and makes
        // the runner print the trees of the scenes.
        if (want(0, 1) && argc == 1) cmd.name = words[1];
        break;
      case ScriptOp::Monkey:
        if (!want(1, 2) || !number(1, cmd.number, true, "steps")) break;
        if (argc == 2 && !number(2, cmd.number2, true, "seed")) break;
        // An omitted seed is 0 and passes. The upper bound keeps the seed below 2^32 (4294967296),
        // so the runner's cast to uint32_t keeps its value.
        if (cmd.number < 0 || cmd.number > 1e8 || cmd.number2 < 0 || cmd.number2 > 4e9)
          fail("steps run from 0 to 100000000 and the seed from 0 to 4000000000");
        cmd.hasNumber = true;
        break;
      case ScriptOp::Tap:
        if (want(2, 2) && number(1, cmd.number, false, "x")) number(2, cmd.number2, false, "y");
        cmd.hasNumber = true;
        break;
      case ScriptOp::Clock:
        if (!want(1, 1)) break;
        cmd.name = words[1];
        // The runner dereferences the result of the same Parse without testing it, so a bad time
        // must be stopped here.
        if (!LocalDateTime::Parse(cmd.name)) fail("clock wants YYYY-MM-DDTHH:MM:SS");
        break;
      case ScriptOp::Type:
      case ScriptOp::ExpectText: {
        if (argc < 1) {
          fail(std::string("usage: ") + info->usage);
          break;
        }
        cmd.name = words[1];
        // The text is everything after the name and one separating blank, kept verbatim.
        const size_t nameEnd = static_cast<size_t>(words[1].data() - line.data()) + words[1].size();
        // In "type Field  hi" the name ends at offset 10 and the text starts at 11, so the second
        // blank is kept. With nothing after the name, 11 exceeds the line's size of 10 and the
        // text is empty, because substr would throw there.
        cmd.text = nameEnd + 1 <= line.size() ? std::string(line.substr(nameEnd + 1)) : "";
        // An empty text is found in every string, so the check would pass whatever the object
        // showed. For type it is allowed and leaves just the tap that focuses the field.
        if (info->op == ScriptOp::ExpectText && cmd.text.empty())
          fail("expect-text needs the text to look for");
        break;
      }
      case ScriptOp::Back:
      case ScriptOp::Dialog:
      case ScriptOp::Save:
      case ScriptOp::State:
      case ScriptOp::Sounds:
      case ScriptOp::Quit:
        // The result can be ignored because a failure is already in result.error, which is tested
        // after the switch.
        want(0, 0);
        break;
    }
    // An object's address is checked before anything runs, like every other argument.
    const bool addressed = info->op != ScriptOp::Screenshot && info->op != ScriptOp::Clock;
    // Testing the error first keeps an argument's message from being replaced by one about the
    // address.
    if (result.error.empty() && addressed && !cmd.name.empty()) {
      ObjectAddress address;
      std::string why;
      if (!ObjectAddress::Parse(cmd.name, address, why)) fail(why);
    }
    if (!result.error.empty()) break;
    result.commands.push_back(std::move(cmd));
    if (end == source.size()) break;
  }
  // Commands read before the bad line are dropped, so a caller cannot run the first part of a
  // script that failed.
  if (!result.error.empty()) result.commands.clear();
  return result;
}

}  // namespace engine
