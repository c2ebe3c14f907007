// Turns on the adventure map: the packaged "Adventure" scene loaded headless over a chapter-5
// record, then one route after another taken through its press handler (a right or left turn
// when the crossing offers one, else the straight step), as fast as the machine allows at the
// game's fixed frame step. Reported: the slowest logic frame while a move runs (both pictures'
// keyframes and fades, the route panel's close and open, the next crossing's draws, a found key's
// dialog request), the mean move frame, and frames per move. Encounters stay on the map here (no
// collection screen is open) so the walk goes on; the slowest frame of a plain move (neither a
// key, which saves the record to disk, nor an encounter, which builds three opponents) is given
// apart. Build with -DCMAKE_BUILD_TYPE=RelWithDebInfo.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UISystem.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/SceneController.h"
#include "game/screens/Adventure.h"
#include "game/state/GameStatus.h"

namespace {

using namespace jewelkin;
using Clock = std::chrono::steady_clock;

void BM_AdventureTurns(benchmark::State& state) {
  std::random_device rd;
  const auto dir =
      std::filesystem::temp_directory_path() / ("jewelkin-adventure-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  // Encounters are told apart by the map's note that no collection screen is open.
  static int encounters = 0;
  encounters = 0;
  engine::Log::SetListenerForTests([](engine::LogLevel, std::string_view line) {
    if (line.find("collection screen is not open") != std::string_view::npos) ++encounters;
  });
  engine::Clock::SetFixed({2026, 12, 23, 14, 20, 0, 0});
  engine::Prefs::Open(dir);
  engine::RenderBackend backend;
  backend.Open(engine::RenderBackend::Mode::None, 540, 960);
  engine::UISystem::Install(&backend);
  engine::Engine::ResetForTests();
  ResourceManager::ReadResources();
  ResourceManager::ReadMonsters();
  if (engine::App::quitRequested()) {
    state.SkipWithError("the packaged assets did not read cleanly");
    return;
  }
  GameStatus::LoadUserStatus();
  GameStatus::user_status->set_chapter_number(5);
  BattleStatus::ResetForTests();
  engine::SceneManager::LoadSceneAsync(SceneName::Adventure);
  Adventure* map = nullptr;
  for (int i = 0; i < 10 && !map; ++i) {
    engine::Engine::Step(engine::Engine::kFixedStep);
    if (engine::GameObject* canvas = engine::GameObject::Find("Canvas_Adventure"))
      map = canvas->GetComponent<Adventure>();
  }
  if (!map) {
    state.SkipWithError("the map did not load");
    return;
  }
  for (int i = 0; i < 120; ++i) engine::Engine::Step(engine::Engine::kFixedStep);

  int64_t moves = 0, frames = 0, keys_found = 0, met = 0;
  double worst = 0, worst_plain = 0, worst_key = 0, worst_encounter = 0, total = 0;
  for (auto _ : state) {
    // One move: the press, then every frame until input is free again.
    auto shown = [](engine::GameObject* o) { return o->activeInHierarchy(); };
    const int32_t keys_before = GameStatus::user_status->keys()[1];
    const int encounters_before = encounters;
    double worst_of_move = 0;
    const Clock::time_point t0 = Clock::now();
    if (shown(map->game_object_ButtonTurnRight))
      map->MoveRight();
    else if (shown(map->game_object_ButtonTurnLeft))
      map->MoveLeft();
    else
      map->MoveStraight();
    double press = std::chrono::duration<double>(Clock::now() - t0).count();
    int guard = 0;
    do {
      const Clock::time_point f0 = Clock::now();
      engine::Engine::Step(engine::Engine::kFixedStep);
      const double dt = std::chrono::duration<double>(Clock::now() - f0).count() + press;
      press = 0;
      worst_of_move = std::max(worst_of_move, dt);
      total += dt;
      ++frames;
    } while (SceneController::lock_count > 0 && ++guard < 600);
    worst = std::max(worst, worst_of_move);
    const bool key = GameStatus::user_status->keys()[1] != keys_before;
    const bool encounter = encounters != encounters_before;
    keys_found += key ? 1 : 0;
    met += encounter ? 1 : 0;
    if (!key && !encounter) worst_plain = std::max(worst_plain, worst_of_move);
    if (key) worst_key = std::max(worst_key, worst_of_move);
    if (encounter) worst_encounter = std::max(worst_encounter, worst_of_move);
    // The route panel comes back over 0.2 s before the next press, as a player would wait.
    for (int i = 0; i < 13; ++i) engine::Engine::Step(engine::Engine::kFixedStep);
    ++moves;
  }
  state.counters["worst_move_frame_ms"] = worst * 1000;
  state.counters["worst_plain_move_frame_ms"] = worst_plain * 1000;
  state.counters["worst_key_move_frame_ms"] = worst_key * 1000;
  state.counters["worst_encounter_move_frame_ms"] = worst_encounter * 1000;
  state.counters["keys_found"] = static_cast<double>(keys_found);
  state.counters["encounters"] = static_cast<double>(met);
  state.counters["mean_move_frame_ms"] = total / static_cast<double>(frames) * 1000;
  state.counters["frames_per_move"] = static_cast<double>(frames) / static_cast<double>(moves);
  BattleStatus::ResetForTests();
  engine::Engine::ResetForTests();
  engine::UISystem::Uninstall();
  GameStatus::ResetForTests();
  ResourceManager::ResetForTests();
  SceneController::ResetForTests();
  engine::Prefs::ResetForTests();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_AdventureTurns)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
