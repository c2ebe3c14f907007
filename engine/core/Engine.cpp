#include "engine/core/Engine.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <charconv>
#include <deque>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/base/TestReset.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/platform/App.h"
#include "engine/platform/AssetPacks.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/platform/Time.h"
#include "engine/routine/Scheduler.h"

namespace engine {
namespace {

struct HookEntry {
  int id;
  EnginePhase phase;
  Engine::Hook hook;
  bool removed = false;  // the function stays alive until no hook can be running
};

struct EngineState {
  EngineOptions options;
  std::deque<HookEntry> hooks;  // adding keeps references to the running hook valid
  int nextHookId = 1;
};

// Built on first use, so a hook can be added even while other files' statics are still being
// constructed.
EngineState& State() {
  static EngineState state;
  return state;
}

void RunHooks(EnginePhase phase) {
  auto& hooks = State().hooks;
  // A hook may add or remove hooks; walk by index over the hooks present at the start.
  const size_t n = hooks.size();
  // A hook added during the walk lands at or past n and waits for the next run of its phase: a
  // Draw hook added by an Input hook still runs this frame, another Input hook only in the next.
  // The second bound covers a deque that shrinks meanwhile.
  for (size_t i = 0; i < n && i < hooks.size(); ++i) {
    if (hooks[i].phase != phase || hooks[i].removed || !hooks[i].hook) continue;
    const Engine::Hook& hook = hooks[i].hook;
    hook();
  }
}

// Succeeds only if the whole text is one decimal number that fits 64 bits: "-5" passes, while "",
// "+5", " 5" and "5x" fail.
bool ParseInt(const std::string& text, int64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::optional<EngineOptions> Engine::ParseArguments(const std::vector<std::string>& args,
                                                    std::string& error) {
  EngineOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves i past it, so "--data-dir
    // --headless" names a folder "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return std::nullopt;
      o.dataDir = v;
    } else if (a == "--assets-overlay") {
      if (!value(v)) return std::nullopt;
      o.assetsOverlay = v;
    } else if (a == "--clock") {
      if (!value(v)) return std::nullopt;
      o.clock = LocalDateTime::Parse(v);
      if (!o.clock) {
        error = "--clock wants YYYY-MM-DDTHH:MM:SS, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      int64_t n;
      // Parsed as 64 bits so the range can be tested before narrowing: 2147483648 is refused
      // instead of wrapping to a negative seed.
      if (!ParseInt(v, n) || n < INT32_MIN || n > INT32_MAX) {
        error = "--seed wants a 32-bit integer, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seed = static_cast<int32_t>(n);
    } else if (a == "--script") {
      if (!value(v)) return std::nullopt;
      o.script = v;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      const size_t x = v.find('x');
      int64_t w = 0, h = 0;
      // "540x960" splits at index 3 into 540 and 960. "540x960x2" fails because the second part,
      // "960x2", is not wholly a number.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
          w < 1 || h < 1 || w > 16384 || h > 16384) {
        error = "--size wants WIDTHxHEIGHT in pixels, not \"" + v + "\"";
        return std::nullopt;
      }
      o.size = Vec2{static_cast<float>(w), static_cast<float>(h)};
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // Negative counts are refused because RunFrame takes them to mean no limit; 0 is accepted
      // and ends the run before its first frame.
      if (!ParseInt(v, o.frames) || o.frames < 0) {
        error = "--frames wants a count, not \"" + v + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  return o;
}

std::string Engine::Usage() {
  return "usage: jewelkin [options]\n"
         "  --headless              no window; fixed 1/60 s frames as fast as possible\n"
         "  --data-dir DIR          where prefs.json and log.txt live\n"
         "  --assets-overlay DIR    files under DIR replace packaged assets of the same path\n"
         "  --clock YYYY-MM-DDTHH:MM:SS  the local clock starts there, advancing with game time\n"
         "  --seed N                seed of the shared random generator\n"
         "  --script FILE           run automation commands from FILE (- for standard input)\n"
         "  --frames N              quit after N frames\n"
         "  --size WxH              window and screen size in pixels (default 540x960)\n"
         "  --help                  this text\n";
}

bool Engine::Init(const EngineOptions& options) {
#if defined(__GLIBC__)
  // Large blocks (pictures, glyph pages, sounds) are mapped on their own and given back to the
  // system when freed. Left to itself the allocator raises this threshold each time such a block
  // is freed, after which the next ones come from the heap and their memory stays with the
  // process: resident memory would creep over hours of play with nothing leaked.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
  EngineState& s = State();
  s.options = options;
  std::filesystem::path dataDir = options.dataDir;
  if (dataDir.empty()) {
    if (options.gameName.empty()) {
      Log::Error("Engine: no data folder: the game gave no name for its preference folder");
      return false;
    }
    if (char* pref = SDL_GetPrefPath(options.gameName.c_str(), options.gameName.c_str())) {
      dataDir = pref;
      SDL_free(pref);
    } else {
      Log::Error(std::string("Engine: no data folder: ") + SDL_GetError());
      return false;
    }
  }
  s.options.dataDir = dataDir;
  Log::SetDataDir(dataDir);
  Prefs::Open(dataDir);
  Assets::SetOverlay(options.assetsOverlay);
  AssetPacks::DeclareFromPage();
  if (options.size) App::SetScreenSize(*options.size);
  if (options.clock) Clock::SetFixed(*options.clock);
  // Without --seed the generator starts from the local clock, so that a run with a fixed
  // --clock is repeatable too.
  Random::InitState(options.seed ? *options.seed
                                 : static_cast<int32_t>(Clock::Now().ToMillis() & 0x7fffffff));
  if (options.headless) {
    // No browser pops up from a headless run; the address is logged instead.
    App::SetUrlOpener([](const std::string& url) {
      Log::Info("App: headless run, not opening " + url);
      return true;
    });
  }
  return true;
}

const EngineOptions& Engine::options() {
  return State().options;
}
bool Engine::headless() {
  return State().options.headless;
}

void Engine::Step(float deltaSeconds) {
  std::erase_if(State().hooks, [](const HookEntry& h) { return h.removed; });
  Time::BeginFrame(deltaSeconds);
  Clock::Advance(Time::deltaTime());
  AssetPacks::Poll();
  RunHooks(EnginePhase::Input);
  SceneManager::ProcessPending();
  World::RunStarts();
  Scheduler::Step();
  World::RunUpdates();
  RunHooks(EnginePhase::Layout);
  RunHooks(EnginePhase::Draw);
  Scheduler::Collect();
  World::FreeDestroyed();
  Time::EndFrame();
}

namespace {
struct RunLoop {
  uint64_t last = 0;
  double frequency = 1;
  int64_t frames = 0;
};

// One frame of the loop; false once the run is over.
bool RunFrame(RunLoop& loop) {
  const EngineOptions& o = Engine::options();
  if (App::quitRequested()) return false;
  // Tested before stepping, so a limit of 3 gives exactly three frames.
  if (o.frames >= 0 && loop.frames >= o.frames) return false;
  float dt = Engine::kFixedStep;
  if (!o.headless) {
    const uint64_t now = SDL_GetPerformanceCounter();
    // Counter ticks divided by ticks per second: 500000 ticks at 10000000 per second make 0.05 s.
    dt = static_cast<float>(static_cast<double>(now - loop.last) / loop.frequency);
    loop.last = now;
    // The first frame has no earlier frame to measure from, so it takes the fixed step, as does a
    // reading that did not advance.
    if (loop.frames == 0 || dt <= 0) dt = Engine::kFixedStep;
    // After a long stall, say 2 s, the game moves on by only a third of a second.
    if (dt > 1.0f / 3.0f) dt = 1.0f / 3.0f;
  }
  Engine::Step(dt);
  ++loop.frames;
  return true;
}
}  // namespace

int Engine::Run() {
  // Static because the browser callback keeps a pointer to it after this function's stack is gone;
  // the assignment below restarts the count on each call.
  static RunLoop loop;
  loop =
      RunLoop{SDL_GetPerformanceCounter(), static_cast<double>(SDL_GetPerformanceFrequency()), 0};
#ifdef __EMSCRIPTEN__
  // In a browser the page owns the loop: one frame per animation frame, and this call does not
  // return (the page lives on until it is closed).
  emscripten_set_main_loop_arg(
      [](void* arg) {
        if (!RunFrame(*static_cast<RunLoop*>(arg))) emscripten_cancel_main_loop();
      },
      &loop, 0, 1);
#else
  while (RunFrame(loop)) {
  }
#endif
  return App::exitStatus();
}

// Ids count up from 1 and are not reused, so an old id cannot remove a newer hook.
int Engine::AddHook(EnginePhase phase, Hook hook) {
  EngineState& s = State();
  s.hooks.push_back(HookEntry{s.nextHookId, phase, std::move(hook)});
  return s.nextHookId++;
}

// RunHooks skips a marked hook at once, even later in the phase being walked. An unknown id
// changes nothing.
void Engine::RemoveHook(int id) {
  // Marked rather than erased so that a phase walking the hooks (or the hook itself) is not
  // disturbed; marked hooks are dropped at the start of the next frame.
  for (HookEntry& h : State().hooks)
    if (h.id == id) h.removed = true;
}

// Hooks that were not removed stay registered, and the stored options remain as Init left them.
void Engine::ResetForTests() {
  SceneManager::ResetForTests();
  Templates::ClearCache();
  World::ResetForTests();
  Scheduler::ResetForTests();
  Time::ResetForTests();
  Clock::UseSystem();
  App::ResetForTests();
  std::erase_if(State().hooks, [](const HookEntry& h) { return h.removed; });
}

namespace {
const TestReset kReset{ResetStage::Scenes, "Engine", &Engine::ResetForTests};
}  // namespace

}  // namespace engine
