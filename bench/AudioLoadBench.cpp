// The start-up cost of the game's sounds: Audio::Open reading and decoding every effect and
// keeping every music file, through the real mixer on SDL's dummy audio driver (no device
// needed) and through the silent backend of headless runs, then the title's first loop, decoded
// when it first plays. Reports the bytes kept.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/audio/Audio.h"
#include "game/audio/Sounds.h"

namespace {

void OpenAllSounds(benchmark::State& state, engine::Audio::Backend backend) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto catalogue = jewelkin::Sound::Catalogue();
  for (auto _ : state) {
    if (!engine::Audio::Open(backend, catalogue)) {
      state.SkipWithError("the sounds did not load");
      return;
    }
    state.PauseTiming();
    state.counters["MB"] = static_cast<double>(engine::Audio::loadStats().bytes) / (1024 * 1024);
    engine::Audio::Close();
    state.ResumeTiming();
  }
}

void BM_OpenAllSoundsMixer(benchmark::State& state) {
  OpenAllSounds(state, engine::Audio::Backend::Mixer);
}
void BM_OpenAllSoundsSilent(benchmark::State& state) {
  OpenAllSounds(state, engine::Audio::Backend::Null);
}
// The menu loop (the longest, and the one the title plays) decoded on its first play.
void BM_FirstLoopMixer(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto catalogue = jewelkin::Sound::Catalogue();
  for (auto _ : state) {
    state.PauseTiming();
    if (!engine::Audio::Open(engine::Audio::Backend::Mixer, catalogue)) {
      state.SkipWithError("the sounds did not load");
      return;
    }
    state.ResumeTiming();
    if (!engine::Audio::PlayMusic(jewelkin::Sound::MenuLoop, 0)) {
      state.SkipWithError("the loop did not play");
      return;
    }
    state.PauseTiming();
    state.counters["MB"] =
        static_cast<double>(engine::Audio::loadStats().musicBytes) / (1024 * 1024);
    engine::Audio::Close();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_OpenAllSoundsMixer)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FirstLoopMixer)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OpenAllSoundsSilent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
