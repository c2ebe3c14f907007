#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/platform/Clock.h"

namespace engine {

// Phases of a frame that other modules fill in (the UI layer installs its input, layout and
// drawing here). Hooks of a phase run in the order they were added.
enum class EnginePhase { Input, Layout, Draw };

// What the game binary was started with (see Engine::ParseArguments).
struct EngineOptions {
  // The game's name, given by the game before Init: names its preference folder (when no data
  // folder is given) and its window.
  std::string gameName;
  bool headless = false;
  std::filesystem::path dataDir;  // empty: SDL's preference folder
  std::filesystem::path assetsOverlay;
  std::optional<LocalDateTime> clock;
  std::optional<int32_t> seed;
  std::string script;        // --script FILE ("-" for standard input); run by the automation driver
  int64_t frames = -1;       // --frames N: quit after N frames (headless smoke runs)
  std::optional<Vec2> size;  // --size WxH: window / screen size in pixels (540 x 960 otherwise)
  bool help = false;         // --help or -h
};

// The main loop. One frame, in this order:
//   1 input hooks; 2 scene loads requested in an earlier frame, each followed by its callback;
//   3 Start of new components; 4 routines; 5 per-frame Update; 6 layout hooks; 7 draw hooks;
//   8 end-of-frame destruction.
// Time::BeginFrame runs before 1 (and the fixed clock advances by the frame's delta time);
// Time::EndFrame after 8.
class Engine {
 public:
  static constexpr float kFixedStep = 1.0f / 60.0f;

  // Parses the command line of the game binary:
  //   [--headless] [--data-dir DIR] [--assets-overlay DIR] [--clock YYYY-MM-DDTHH:MM:SS]
  //   [--seed N] [--script FILE] [--frames N] [--size WxH] [--help]
  // Returns nullopt and sets `error` for an unknown option or a bad value.
  static std::optional<EngineOptions> ParseArguments(const std::vector<std::string>& args,
                                                     std::string& error);
  static std::string Usage();  // the option lines for --help
  // Applies the options: data folder (log, prefs), overlay, clock, seed. Returns false, with
  // the reason logged, when no data folder can be used.
  static bool Init(const EngineOptions& options);
  static const EngineOptions& options();
  static bool headless();

  // Runs one frame of `deltaSeconds` unscaled time.
  static void Step(float deltaSeconds = kFixedStep);
  // Runs frames until App::Quit (or --frames): fixed steps when headless, otherwise the
  // measured time between frames (at most 1/3 s). Returns the exit status.
  static int Run();

  using Hook = std::function<void()>;
  static int AddHook(EnginePhase phase, Hook hook);  // returns an id for RemoveHook
  static void RemoveHook(int id);

  // Back to a fresh state for the next test: every object, scene, routine and pending load
  // freed, time, clock and quit request reset. Hooks stay.
  static void ResetForTests();
};

}  // namespace engine
