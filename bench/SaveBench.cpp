// Cost of saving the whole record: ordering the recent list, the JSON text, Deflate and Base64
// and putting it into the preference store (BM_SaveRecord), apart from the disk flush that Save
// then does (BM_FlushStore: temporary file, fsync, rename, fsync of the folder).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/state/GameStatus.h"

namespace {

using namespace jewelkin;

struct Run {
  std::filesystem::path dir;
  Run() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("jewelkin-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    engine::Log::SetListenerForTests([](engine::LogLevel, std::string_view) {});
    engine::Clock::SetFixed({2026, 12, 23, 14, 20, 0, 0});
    engine::Prefs::Open(dir);
    // A 100-row catalogue, 20 rows per element.
    for (int i = 0; i < 100; ++i) {
      BaseMonster row;
      row.index = i;
      row.e_name = "Beast " + std::to_string(i) + ", the Title";
      row.j_name = "モンスター" + std::to_string(i) + "、称号";
      row.element = static_cast<Element>(i / 20);
      row.rarity = 1 + static_cast<uint32_t>(i % 5);
      row.attack_coefficient = row.defense_coefficient = row.speed_coefficient = 2;
      row.vitality_coefficient = static_cast<int32_t>(row.rarity) - 1;
      ResourceManager::base_monsters.push_back(std::make_shared<const BaseMonster>(row));
    }
    GameStatus::LoadUserStatus();
    // A record late in the game: every monster owned at a high level, large numbers everywhere.
    UserStatus& r = *GameStatus::user_status;
    r.set_user_name("ジュエル使いのキン");
    r.set_world_number(57);
    r.set_chapter_number(5612);
    r.set_tutorial_flag(8);
    r.set_boss_damage(123456789);
    r.set_experience_point({9999999999999ull, 8888888888888ull, 7777777777777ull, 6666666666666ull,
                            5555555555555ull, 4444444444444ull});
    r.set_rank({9999, 9998, 8765, 7654, 6543});
    for (int i = 0; i < 100; ++i) GameStatus::SetMonsterLevel(i, 1000 + i * 77);
    for (int i = 0; i < 100; i += 7) GameStatus::monsters()[static_cast<size_t>(i)]->SetRecent();
    r.keys() = {123456, 654321};
    r.friend_level() = {9999, 8888, 7777};
    r.set_quests_cleared(987654);
    r.boxes() = {111111, 222222, 3333333};
    r.set_win_count(1234567);
    r.set_lose_count(7654);
    r.set_boss_rush_record(56);
    r.set_days_count(3650);
  }
  ~Run() {
    GameStatus::ResetForTests();
    ResourceManager::ResetForTests();
    engine::Prefs::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_SaveRecord(benchmark::State& state) {
  Run run;
  for (auto _ : state) GameStatus::user_status->Store();
  state.counters["stored_chars"] =
      static_cast<double>(engine::Prefs::GetString(UserStatus::KEY)->size());
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond);

void BM_FlushStore(benchmark::State& state) {
  Run run;
  GameStatus::user_status->Store();
  for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::Save());
}
BENCHMARK(BM_FlushStore)->Unit(benchmark::kMicrosecond);

void BM_LoadRecord(benchmark::State& state) {
  Run run;
  GameStatus::user_status->Store();
  for (auto _ : state) GameStatus::LoadUserStatus();
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
