// 10,000 running routines stepped in one frame, with a count of heap allocations per step.
//   build/bench/RoutineStepBench
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Time.h"
#include "engine/routine/Scheduler.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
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

namespace {

using namespace engine;

struct Host : Component {};

int64_t g_work = 0;

// The shapes of the game's routines: a per-frame stepper, a timed wait, a condition.
Routine EveryFrame() {
  for (;;) {
    ++g_work;
    co_await NextFrame{};
  }
}
Routine Timed(float seconds) {
  for (;;) {
    ++g_work;
    co_await Seconds{seconds};
  }
}
Routine Conditioned(const bool* flag) {
  for (;;) {
    ++g_work;
    co_await Until{[flag] { return *flag; }};
  }
}

constexpr int kRoutines = 10000;
constexpr int kHosts = 100;

void Populate(int kind) {
  static bool flag = true;
  Scheduler::Reserve(kRoutines);
  std::vector<Host*> hosts;
  for (int h = 0; h < kHosts; ++h)
    hosts.push_back(GameObject::Create("Host" + std::to_string(h))->AddComponent<Host>());
  for (int i = 0; i < kRoutines; ++i) {
    Host* host = hosts[i % kHosts];
    const int k = kind == 3 ? i % 3 : kind;
    if (k == 0) host->StartRoutine(EveryFrame());
    if (k == 1) host->StartRoutine(Timed(0.05f * static_cast<float>(1 + i % 10)));
    if (k == 2) host->StartRoutine(Conditioned(&flag));
  }
}

void StepRoutines(benchmark::State& state) {
  Engine::ResetForTests();
  Populate(static_cast<int>(state.range(0)));
  // Warm up: the first steps may grow internal buffers.
  for (int i = 0; i < 3; ++i) {
    Time::BeginFrame(Engine::kFixedStep);
    Scheduler::Step();
    Time::EndFrame();
  }
  const uint64_t before = g_allocations.load();
  int64_t steps = 0;
  for (auto _ : state) {
    Time::BeginFrame(Engine::kFixedStep);
    Scheduler::Step();
    Time::EndFrame();
    ++steps;
  }
  const uint64_t allocations = g_allocations.load() - before;
  state.counters["routines"] = static_cast<double>(Scheduler::count());
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
  if (allocations != 0) state.SkipWithError("heap allocation while stepping routines");
  benchmark::DoNotOptimize(g_work);
  Engine::ResetForTests();
}

}  // namespace

// 0: every routine waits for the next frame; 1: timed waits; 2: conditions; 3: a third of each.
BENCHMARK(StepRoutines)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
