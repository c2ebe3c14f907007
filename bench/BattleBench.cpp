// A headless normal battle of three level-20 members against three level-20 opponents on the
// packaged "Battle" scene, run to its end as fast as the machine allows, at the game's fixed frame
// step. Reported: game seconds per wall second (goal: 500 or more) and the slowest frame's logic
// time (abilities, fight loop, every keyframe, palette and floating-text animation, layout).
// A member is sent in through its panel's press handler whenever none is on the field.
// Build with -DCMAKE_BUILD_TYPE=RelWithDebInfo (as ./test does) before reading the figures.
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
#include "engine/platform/Random.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/state/GameStatus.h"

namespace {

using namespace jewelkin;
using Clock = std::chrono::steady_clock;

struct Run {
  int64_t frames = 0;
  double wall_seconds = 0;
  double worst_frame_seconds = 0;         // any frame, the one that builds the scene included
  double worst_battle_frame_seconds = 0;  // frames after the scene has started
  bool won = false;
};

Run OneBattle(uint32_t seed, bool cards_in_collection) {
  engine::Engine::ResetForTests();
  BattleStatus::ResetForTests();
  engine::Random::InitState(static_cast<int32_t>(seed));
  GameStatus::LoadUserStatus();
  // In play the roster's status cards are made at start-up and then sit in the collection
  // screen's grid, not at the top level.
  if (cards_in_collection) {
    engine::Engine::Step(engine::Engine::kFixedStep);  // the cards start at the top level first
    engine::GameObject* grid = engine::GameObject::Create("Collection stand-in");
    grid->SetActive(false);
    for (const auto& m : GameStatus::monsters())
      if (m->card().rect_transform) m->card().rect_transform->SetParent(&grid->transform());
  }
  // Members of three elements, opponents of the other two and one repeated.
  for (int32_t id : {0, 1, 8}) {
    GameStatus::SetMonsterLevel(id, 20);
    BattleStatus::AddAllyNoMessage(GameStatus::monsters()[static_cast<size_t>(id)]);
  }
  for (int32_t id : {2, 4, 9})
    BattleStatus::enemies.push_back(std::make_shared<Monster>(id, 20, Camp::Enemy));

  Run run;
  const Clock::time_point start = Clock::now();
  engine::SceneManager::LoadSceneAsync("Battle");
  Battle* battle = nullptr;
  bool fighting = false;
  for (;;) {
    const Clock::time_point t0 = Clock::now();
    engine::Engine::Step(engine::Engine::kFixedStep);
    const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
    run.worst_frame_seconds = std::max(run.worst_frame_seconds, dt);
    ++run.frames;
    if (!battle) {
      if (engine::GameObject* canvas = engine::GameObject::Find("Canvas_Battle"))
        battle = canvas->GetComponent<Battle>();
      continue;
    }
    run.worst_battle_frame_seconds = std::max(run.worst_battle_frame_seconds, dt);
    // The fight is over once the loop has found no opponent or no member left standing.
    fighting = fighting || battle->monster_EnemyFighter != nullptr;
    if (fighting && (!battle->monster_EnemyFighter || Battle::CheckAnnihilation())) break;
    if (!battle->monster_AllyFighter && !battle->monster_NextAllyFighter)
      for (const auto& m : BattleStatus::allies)
        if (!m->is_dead()) {
          m->panel().button()->onClick.Invoke();
          break;
        }
    if (run.frames > 60 * 60 * 10) break;  // ten minutes of game time: something is stuck
  }
  run.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.won = battle && !battle->monster_EnemyFighter;
  return run;
}

void BM_NormalBattle3v3Level20(benchmark::State& state) {
  std::random_device rd;
  const auto dir =
      std::filesystem::temp_directory_path() / ("jewelkin-battle-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  engine::Log::SetListenerForTests([](engine::LogLevel, std::string_view) {});
  engine::Clock::SetFixed({2026, 12, 23, 14, 20, 0, 0});
  engine::Prefs::Open(dir);
  engine::RenderBackend backend;
  backend.Open(engine::RenderBackend::Mode::None, 540, 960);
  engine::UISystem::Install(&backend);
  ResourceManager::ReadResources();
  ResourceManager::ReadMonsters();
  if (engine::App::quitRequested()) {
    state.SkipWithError("the packaged assets did not read cleanly");
    return;
  }
  int64_t frames = 0, wins = 0, battles = 0;
  double wall = 0, worst = 0, worst_battle = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    const Run run = OneBattle(seed++, state.range(0) != 0);
    frames += run.frames;
    wall += run.wall_seconds;
    worst = std::max(worst, run.worst_frame_seconds);
    worst_battle = std::max(worst_battle, run.worst_battle_frame_seconds);
    wins += run.won ? 1 : 0;
    ++battles;
  }
  const double game_seconds = static_cast<double>(frames) * engine::Engine::kFixedStep;
  state.counters["game_s_per_battle"] = game_seconds / static_cast<double>(battles);
  state.counters["game_per_wall"] = game_seconds / wall;
  state.counters["worst_frame_ms"] = worst * 1000;
  state.counters["worst_battle_frame_ms"] = worst_battle * 1000;
  state.counters["frames_per_battle"] = static_cast<double>(frames) / static_cast<double>(battles);
  state.counters["won_share"] = static_cast<double>(wins) / static_cast<double>(battles);
  BattleStatus::ResetForTests();
  engine::Engine::ResetForTests();
  engine::UISystem::Uninstall();
  GameStatus::ResetForTests();
  ResourceManager::ResetForTests();
  engine::Prefs::ResetForTests();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
// Argument 0: the roster's 100 cards left at the top level; 1: in a stand-in collection grid.
BENCHMARK(BM_NormalBattle3v3Level20)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
