// Scene changes and dialog frames of the presentation layer, on the packaged first scene and
// dialog, headless at the fixed frame step.
//   build/bench/PresentationBench
// ChangeScene: the frame that builds the new scene of a change between two generated screens
// (a canvas with 40 panels, each with an image, two texts and a button); the fades are not timed.
// DialogFrames: the slowest frame of a dialog's opening and closing animations (logic, layout);
// the counters give the first dialog's slowest frame, the slowest of all later ones and how many
// frames took over 2 ms.
// "/offscreen" variants also draw every frame with the software renderer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UISystem.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
constexpr float kDt = engine::Engine::kFixedStep;

Json Panel(int i) {
  const std::string n = std::to_string(i);
  Json text = {{"Text", {{"text", "Entry " + n + "\n項目" + n}, {"fontSize", 36}}}};
  return Json{
      {"name", "Panel_" + n},
      {"rect", {{"pos", {((i % 4) - 1.5) * 250, 800 - (i / 4) * 170}}, {"size", {240, 160}}}},
      {"components", {{"Image", {{"sprite", "Sprites/UI/Panel"}, {"type", "sliced"}}}}},
      {"children",
       {{{"name", "Text_Name"},
         {"rect", {{"size", {220, 80}}, {"pos", {0, 30}}}},
         {"components", text}},
        {{"name", "Text_Value"},
         {"rect", {{"size", {220, 40}}, {"pos", {0, -20}}}},
         {"components", {{"Text", {{"text", std::to_string(i * 1234)}, {"fontSize", 30}}}}}},
        {{"name", "Button_" + n},
         {"rect", {{"size", {200, 40}}, {"pos", {0, -60}}}},
         {"components",
          {{"Image", {{"sprite", "Sprites/UI/ButtonBlue"}, {"type", "sliced"}}},
           {"Button", Json::object()}}}}}}};
}

void WriteScreen(const fs::path& dir, const std::string& name) {
  Json children = Json::array();
  for (int i = 0; i < 40; ++i) children.push_back(Panel(i));
  const Json scene = {
      {"name", "Canvas_" + name},
      {"components", {{"Canvas", {{"sortOrder", 0}}}, {"CanvasScaler", Json::object()}}},
      {"children", children}};
  fs::create_directories(dir / "Scenes");
  std::ofstream(dir / "Scenes" / (name + ".json")) << scene.dump(1);
}

// A game started from the packaged first scene, with two extra screens in an overlay.
struct Game {
  fs::path dir;
  engine::RenderBackend backend;
  explicit Game(bool draw) {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("jewelkin-bench-" + std::to_string(rd()));
    fs::create_directories(dir / "data");
    WriteScreen(dir / "overlay", "ScreenA");
    WriteScreen(dir / "overlay", "ScreenB");
    engine::Log::SetListenerForTests([](engine::LogLevel, std::string_view) {});
    engine::Engine::ResetForTests();
    engine::Prefs::ResetForTests();
    engine::Prefs::Open(dir / "data");
    engine::Assets::SetOverlay(dir / "overlay");
    jewelkin::ResourceManager::ResetForTests();
    engine::App::SetScreenSize({540, 960});
    backend.Open(draw ? engine::RenderBackend::Mode::Offscreen : engine::RenderBackend::Mode::None,
                 540, 960);
    engine::UISystem::Install(&backend);
    engine::SceneManager::LoadSceneAsync("Fader");
    Run(2.0f);
    jewelkin::SceneController::LoadSceneBackground("ScreenA");
    Run(0.2f);
  }
  ~Game() {
    engine::UISystem::Uninstall();
    engine::Engine::ResetForTests();
    jewelkin::SceneController::ResetForTests();
    jewelkin::DialogManager::ResetForTests();
    backend.Close();
    engine::Assets::SetOverlay({});
    engine::Prefs::ResetForTests();
    engine::Log::SetListenerForTests(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) engine::Engine::Step(kDt);
  }
  static double TimedStep() {
    const auto t0 = Clock::now();
    engine::Engine::Step(kDt);
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
};

void ChangeScene(benchmark::State& state) {
  Game game(state.range(0) != 0);
  bool a_loaded = true;
  double total = 0;
  for (auto _ : state) {
    const std::string from = a_loaded ? "ScreenA" : "ScreenB";
    const std::string to = a_loaded ? "ScreenB" : "ScreenA";
    jewelkin::SceneController::ChangeScene(to, from);
    // Untimed: the fade-out, up to the frame that requests the new scene.
    for (int i = 0; i < 120 && !engine::SceneManager::IsLoading(to); ++i) engine::Engine::Step(kDt);
    if (!engine::SceneManager::IsLoading(to)) {
      state.SkipWithError("the new scene was never requested");
      break;
    }
    const double t = Game::TimedStep();  // builds the new scene, starts it, lays it out
    state.SetIterationTime(t);
    total += t;
    if (!engine::SceneManager::IsLoaded(to)) {
      state.SkipWithError("the new scene was not built");
      break;
    }
    Game::Run(0.6f);  // untimed: the fade-in
    a_loaded = !a_loaded;
  }
  state.counters["frame_ms"] = benchmark::Counter(total * 1000 / state.iterations());
}
BENCHMARK(ChangeScene)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("offscreen")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void DialogFrames(benchmark::State& state) {
  Game game(state.range(0) != 0);
  double worst_overall = 0, first = -1;
  int64_t frames = 0, over = 0;
  for (auto _ : state) {
    jewelkin::DialogManager::OpenDialog(
        jewelkin::ResourceManager::sprite_Information, "Notice\nお知らせ",
        "You got [GM] x3 and [KG] x1!\n\n[GM]を3個と[KG]を1個手に入れた！");
    double worst = 0;
    const auto frame = [&] {
      const double t = Game::TimedStep();
      worst = std::max(worst, t);
      ++frames;
      if (t > 0.002) ++over;
    };
    // Opening: from the queue check that takes it until its animation and lock are over.
    for (int i = 0; i < 60; ++i) {
      frame();
      if (jewelkin::DialogManager::dialog_waiting && jewelkin::SceneController::lock_count == 0)
        break;
    }
    jewelkin::DialogManager::CloseDialog(true);
    for (int i = 0; i < 60 && jewelkin::DialogManager::dialog_waiting; ++i) frame();
    if (jewelkin::DialogManager::dialog_waiting) {
      state.SkipWithError("the dialog did not close");
      break;
    }
    state.SetIterationTime(worst);
    if (first < 0)
      first = worst;  // the first dialog also rasterises its glyphs
    else
      worst_overall = std::max(worst_overall, worst);
  }
  state.counters["first_dialog_worst_ms"] = benchmark::Counter(first * 1000);
  state.counters["later_worst_ms"] = benchmark::Counter(worst_overall * 1000);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames));
  state.counters["frames_over_2ms"] = benchmark::Counter(static_cast<double>(over));
}
BENCHMARK(DialogFrames)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("offscreen")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
