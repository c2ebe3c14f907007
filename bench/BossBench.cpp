// A headless boss battle on the packaged "Boss" scene, run to its end as fast as the machine
// allows, at the game's fixed frame step. Reported: game seconds per wall second (goal: 500 or
// more) and the slowest frame's logic time (the warlock's growth and palette, the friends'
// arrivals, the every-frame fight loop, every keyframe and floating-text animation, layout).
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
#include "engine/ui/UISystem.h"
#include "game/battle/BattleStatus.h"
#include "game/battle/Boss.h"
#include "game/battle/BossMonster.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/state/GameStatus.h"

namespace {

using namespace jewelkin;
using Clock = std::chrono::steady_clock;

struct Run {
  int64_t frames = 0;
  double wall_seconds = 0;
  double worst_frame_seconds = 0;       // any frame, the one that builds the scene included
  double worst_boss_frame_seconds = 0;  // frames after the scene has started
  bool won = false;
};

// World 1 at its goal chapter 16: the warlock (2,048 vitality) grows in, the three friends' bands
// at level 8 fight it one after another, then the player's 25 monsters at level 30; the run lasts
// until the battle is decided and the beaten side's last animations (the warlock's 6 s fall, or
// the loss's shake) have played.
Run OneBossBattle(uint32_t seed) {
  engine::Engine::ResetForTests();
  BattleStatus::ResetForTests();
  engine::Random::InitState(static_cast<int32_t>(seed));
  GameStatus::LoadUserStatus();
  UserStatus& record = *GameStatus::user_status;
  record.set_world_number(1);
  record.set_chapter_number(16);
  record.friend_level() = {8, 8, 8};
  for (int32_t id = 0; id < 100; id += 4) GameStatus::SetMonsterLevel(id, 30);

  Run run;
  const Clock::time_point start = Clock::now();
  engine::SceneManager::LoadSceneAsync("Boss");
  Boss* boss = nullptr;
  bool fighting = false;
  int64_t after = -1;  // frames still to run once the battle is decided
  for (;;) {
    const Clock::time_point t0 = Clock::now();
    engine::Engine::Step(engine::Engine::kFixedStep);
    const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
    run.worst_frame_seconds = std::max(run.worst_frame_seconds, dt);
    ++run.frames;
    if (!boss) {
      if (engine::GameObject* canvas = engine::GameObject::Find("Canvas_Boss"))
        boss = canvas->GetComponent<Boss>();
      continue;
    }
    run.worst_boss_frame_seconds = std::max(run.worst_boss_frame_seconds, dt);
    fighting = fighting || boss->monster_AllyFighter != nullptr;
    if (after < 0 && fighting && (boss->boss_monster->is_dead() || !boss->monster_AllyFighter))
      after = 60 * 7;
    if (after >= 0 && --after == 0) break;
    if (run.frames > 60 * 60 * 10) break;  // ten minutes of game time: something is stuck
  }
  run.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.won = boss && boss->boss_monster->is_dead();
  return run;
}

void BM_BossBattleWorld1(benchmark::State& state) {
  std::random_device rd;
  const auto dir =
      std::filesystem::temp_directory_path() / ("jewelkin-boss-bench-" + std::to_string(rd()));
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
  double wall = 0, worst = 0, worst_boss = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    const Run run = OneBossBattle(seed++);
    frames += run.frames;
    wall += run.wall_seconds;
    worst = std::max(worst, run.worst_frame_seconds);
    worst_boss = std::max(worst_boss, run.worst_boss_frame_seconds);
    wins += run.won ? 1 : 0;
    ++battles;
  }
  const double game_seconds = static_cast<double>(frames) * engine::Engine::kFixedStep;
  state.counters["game_s_per_battle"] = game_seconds / static_cast<double>(battles);
  state.counters["game_per_wall"] = game_seconds / wall;
  state.counters["worst_frame_ms"] = worst * 1000;
  state.counters["worst_boss_frame_ms"] = worst_boss * 1000;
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
BENCHMARK(BM_BossBattleWorld1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
