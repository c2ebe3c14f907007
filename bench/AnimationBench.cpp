// Stepping many keyframe routines at once: the cost of one displayed frame with 10,000 running
// animations, and proof that a step allocates nothing.
//
//   build/bench/AnimationBench [--benchmark_repetitions=5]
//
// Counters: allocs_per_frame must stay 0 (the benchmark reports an error otherwise).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Random.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/AnimationPattern.h"

// Every heap allocation of the program goes through these.
namespace {
std::atomic<int64_t> g_allocations{0};

void* Allocate(std::size_t size, std::size_t alignment = 0) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

using jewelkin::AnimationManager;
using jewelkin::AnimationPattern;
using jewelkin::FrameTable;

constexpr int kRoutines = 10'000;
constexpr int kManagers = 10;  // screens, monsters, battle and scene control each have their own

// Endless routines over the shared tables, a mix of relative and absolute components on all
// three of scale, position and rotation.
void StartAnimations(std::vector<std::unique_ptr<AnimationManager>>& managers, bool random_pause) {
  const FrameTable tables[] = {AnimationPattern::frames_SwayVertical,
                               AnimationPattern::frames_BigBang, AnimationPattern::frames_Expand,
                               AnimationPattern::frames_Flip,
                               AnimationPattern::frames_RotateClockwise};
  for (int m = 0; m < kManagers; ++m) managers.push_back(std::make_unique<AnimationManager>());
  engine::GameObject* field = engine::GameObject::Create("Field");
  for (int i = 0; i < kRoutines; ++i) {
    engine::RectTransform& t = engine::GameObject::Create("E", field)->transform();
    AnimationManager& manager = *managers[i % kManagers];
    const FrameTable& table = tables[i % 5];
    if (random_pause) {
      manager.AnimationLoopWithRandomInterval(&t, table, 1.f, 0.5f);
    } else {
      // Durations spread so that keyframes end on different frames.
      manager.Animation(&t, table, 0.5f + 0.01f * static_cast<float>(i % 50), 0);
    }
  }
}

void StepRoutines(benchmark::State& state, bool random_pause) {
  engine::Engine::ResetForTests();
  engine::Random::InitState(42);
  std::vector<std::unique_ptr<AnimationManager>> managers;
  StartAnimations(managers, random_pause);
  // Past start-up: every routine is in its steady stepping state.
  for (int i = 0; i < 120; ++i) engine::Engine::Step();

  const int64_t before = g_allocations.load();
  int64_t frames = 0;
  for (auto _ : state) {
    engine::Engine::Step();
    ++frames;
  }
  const int64_t allocations = g_allocations.load() - before;
  state.counters["routines"] = kRoutines;
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  if (allocations != 0) state.SkipWithError("a frame step allocated on the heap");
  managers.clear();
  engine::Engine::ResetForTests();
}

void BM_Step10000KeyframeRoutines(benchmark::State& state) {
  StepRoutines(state, false);
}
void BM_Step10000RandomIntervalLoops(benchmark::State& state) {
  StepRoutines(state, true);
}

BENCHMARK(BM_Step10000KeyframeRoutines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step10000RandomIntervalLoops)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
