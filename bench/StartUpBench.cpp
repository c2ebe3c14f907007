// Cost of the three start-up steps on the packaged assets: the tips, every template and sprite and
// the catalogue, then a new save record with its quests and the whole roster. Sprites are loaded
// cold in every iteration (the sprite store is emptied first).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/render/SpriteStore.h"
#include "game/monsters/ResourceManager.h"
#include "game/state/GameStatus.h"

namespace {

using namespace jewelkin;

void BM_StartUpSteps(benchmark::State& state) {
  std::random_device rd;
  const auto dir =
      std::filesystem::temp_directory_path() / ("jewelkin-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  engine::Log::SetListenerForTests([](engine::LogLevel, std::string_view) {});
  engine::Clock::SetFixed({2026, 12, 23, 14, 20, 0, 0});
  engine::Prefs::Open(dir);
  for (auto _ : state) {
    state.PauseTiming();
    GameStatus::ResetForTests();
    ResourceManager::ResetForTests();
    engine::SpriteStore::Clear();
    state.ResumeTiming();
    ResourceManager::TipsAtRandom();
    ResourceManager::ReadResources();
    ResourceManager::ReadMonsters();
    GameStatus::LoadUserStatus();
    if (engine::App::quitRequested()) {
      state.SkipWithError("the packaged assets did not read cleanly");
      break;
    }
  }
  state.counters["rows"] = static_cast<double>(ResourceManager::base_monsters.size());
  GameStatus::ResetForTests();
  ResourceManager::ResetForTests();
  engine::Prefs::ResetForTests();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StartUpSteps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
