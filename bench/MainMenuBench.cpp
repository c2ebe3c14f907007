// The packaged main menu as a player sees it after login: the header with its pulsing ranks and
// the "saved." notice, the skill and quest buttons flashing (tutorial over, XP to spend, open
// quests), the icon ad, headless at the fixed frame step, 540 x 960.
//   build/bench/MainMenuBench
// MenuFrames: 600 consecutive frames of the open menu, each one engine step (logic and layout)
// plus the draw list the window would get, a notice opening in the first of them; the counters
// give the median and the worst frame, the worst after the first, and apart from the 600 the
// frame of the run's very first notice (its glyphs rendered once).
// Build with -DCMAKE_BUILD_TYPE=RelWithDebInfo (as ./test does) before reading the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UISystem.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/screens/Login.h"
#include "game/state/DateTimeManager.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace {

namespace fs = std::filesystem;
using namespace jewelkin;
using Clock = std::chrono::steady_clock;
constexpr float kDt = engine::Engine::kFixedStep;
constexpr int kFrames = 600;

struct OpenMenu {
  fs::path dir;
  engine::RenderBackend backend;
  bool ok = false;
  double first_notice_seconds = 0;

  OpenMenu() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("jewelkin-menu-bench-" + std::to_string(rd()));
    fs::create_directories(dir);
    engine::Log::SetListenerForTests([](engine::LogLevel, std::string_view) {});
    engine::Engine::ResetForTests();
    engine::Clock::SetFixed({2026, 12, 23, 14, 20, 0, 0});
    engine::Prefs::Open(dir);
    engine::App::SetScreenSize({540, 960});
    backend.Open(engine::RenderBackend::Mode::None, 540, 960);
    engine::UISystem::Install(&backend);
    engine::SceneManager::LoadSceneAsync(SceneName::First);
    Run(120);
    if (!GameStatus::user_status) return;
    UserStatus& r = *GameStatus::user_status;
    r.set_user_name("Gale");
    r.set_tutorial_flag(6);
    r.experience_point() = {0, 0, 0, 0, 0, 5000};
    r.last_date()[3] = DateTimeManager::TodayToInt();
    for (int32_t id = 0; id < 40; ++id) GameStatus::SetMonsterLevel(id, 1 + id % 9);
    engine::GameObject* canvas = engine::GameObject::Find("Canvas_Login");
    Login* login = canvas ? canvas->GetComponent<Login>() : nullptr;
    if (!login) return;
    login->input_field_UserName->set_text("Gale");
    login->Login_OnClick();
    Run(120);
    for (int i = 0; i < 600 && (DialogManager::dialog_waiting || !DialogManager::dialogs.empty());
         ++i) {
      if (DialogManager::dialog_waiting && !DialogManager::closing() &&
          SceneController::lock_count == 0)
        DialogManager::CloseDialog(true);
      Frame();
    }
    ok = engine::SceneManager::IsLoaded(SceneName::MainMenu) &&
         engine::SceneManager::IsLoaded(SceneName::Status);
    // The run's first notice renders the panel's glyphs once: timed apart, then let close.
    GameStatus::ShowMessage("saved.\nセーブしました");
    const auto t0 = Clock::now();
    Frame();
    first_notice_seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    Run(400);
    GameStatus::ShowMessage("saved.\nセーブしました");
  }
  ~OpenMenu() {
    engine::UISystem::Uninstall();
    BattleStatus::ResetForTests();
    engine::Engine::ResetForTests();
    GameStatus::ResetForTests();
    ResourceManager::ResetForTests();
    SceneController::ResetForTests();
    DialogManager::ResetForTests();
    backend.Close();
    engine::Prefs::ResetForTests();
    engine::Clock::UseSystem();
    engine::Log::SetListenerForTests(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(kDt);
  }
  // One displayed frame headless: the engine's step and the draw list the window would get.
  static void Frame() {
    engine::Engine::Step(kDt);
    benchmark::DoNotOptimize(engine::UISystem::BuildDrawList().quadCount());
  }
};

void BM_MainMenu_MenuFrames(benchmark::State& state) {
  OpenMenu menu;
  if (!menu.ok) return state.SkipWithError("the main menu did not open");
  std::vector<double> all;
  double worst_at = 0, worst_later = 0;
  for (auto _ : state) {
    std::vector<double> frames(kFrames);
    for (double& t : frames) {
      const auto t0 = Clock::now();
      OpenMenu::Frame();
      t = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    double sum = 0;
    for (double t : frames) sum += t;
    state.SetIterationTime(sum);
    worst_at = static_cast<double>(std::max_element(frames.begin(), frames.end()) - frames.begin());
    worst_later = std::max(worst_later, *std::max_element(frames.begin() + 1, frames.end()));
    all.insert(all.end(), frames.begin(), frames.end());
  }
  std::sort(all.begin(), all.end());
  state.counters["median_frame_ms"] = all[all.size() / 2] * 1000;
  state.counters["worst_frame_ms"] = all.back() * 1000;
  state.counters["frames"] = static_cast<double>(all.size());
  state.counters["worst_frame_index"] = worst_at;
  // Frame 0 opens a notice.
  state.counters["worst_after_first_ms"] = worst_later * 1000;
  state.counters["first_notice_of_run_ms"] = menu.first_notice_seconds * 1000;
}
BENCHMARK(BM_MainMenu_MenuFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
