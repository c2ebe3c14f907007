// The packaged "Collection" screen open over the first scene's overlays, all 100 monsters
// collected and shown (the heaviest grid), headless at the fixed frame step, 540 x 960.
//   build/bench/CollectionBench
// SteadyFrame: one frame with nothing changing: logic, layout and the draw list (goal 1 ms,
//   no heap allocation: allocs_per_frame).
// ScrollFrame: one frame while a finger drags the grid (goal 2 ms); worst_seen_ms once every
//   card has been in view (its texts laid out and its glyphs rendered).
// FilterChange: a filter button pressed and its frame: the grid laid out again (goal 8 ms).
// OrderChange: the order drop-down changed and its frame.
// CanvasOrder: UISystem::canvasesInOrder with 300 top-level objects, nothing changed / after a
//   change of the hierarchy.
// SoftwareFrame: the open collection's draw list rendered by the software renderer (goal 8 ms),
//   alone and over a menu stand-in; screens_covered: the pixels filled, in screens.
// Build with -DCMAKE_BUILD_TYPE=RelWithDebInfo (as ./test does) before reading the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/screens/Collection.h"
#include "game/state/GameStatus.h"

#include "AllocationCounter.h"

namespace {

namespace fs = std::filesystem;
using namespace jewelkin;
using Clock = std::chrono::steady_clock;
constexpr float kDt = engine::Engine::kFixedStep;

// The collection shown with every monster collected, every filter on.
struct OpenCollection {
  fs::path dir;
  engine::RenderBackend backend;
  Collection* script = nullptr;
  engine::ScrollRect* scroll = nullptr;

  OpenCollection() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("jewelkin-collection-bench-" + std::to_string(rd()));
    fs::create_directories(dir);
    engine::Log::SetListenerForTests([](engine::LogLevel, std::string_view) {});
    engine::Engine::ResetForTests();
    engine::Clock::SetFixed({2026, 12, 23, 14, 20, 0, 0});
    engine::Prefs::Open(dir);
    engine::App::SetScreenSize({540, 960});
    backend.Open(engine::RenderBackend::Mode::None, 540, 960);
    engine::UISystem::Install(&backend);
    ResourceManager::ReadResources();
    ResourceManager::ReadMonsters();
    GameStatus::LoadUserStatus();
    BattleStatus::ResetForTests();
    for (int32_t id = 0; id < 100; ++id) {
      GameStatus::SetMonsterLevel(id, 1 + id % 9);
      GameStatus::monsters()[static_cast<size_t>(id)]->card().Initialize();
    }
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::SceneManager::LoadSceneAsync("Collection");
    Run(3);
    script = dynamic_cast<Collection*>(BattleStatus::collection.get());
    if (!script) return;
    // Shown without the fade: the frames measured are those of the open screen.
    script->canvas_Background->enabled = true;
    script->canvas_Collection->enabled = true;
    script->FilterAllElement_OnClick();
    scroll = engine::GameObject::Find("ScrollView_Collection")->GetComponent<engine::ScrollRect>();
    Frame();
    Frame();
  }
  ~OpenCollection() {
    engine::UISystem::Uninstall();
    BattleStatus::ResetForTests();
    engine::Engine::ResetForTests();
    GameStatus::ResetForTests();
    ResourceManager::ResetForTests();
    SceneController::ResetForTests();
    DialogManager::ResetForTests();
    backend.Close();
    engine::Prefs::ResetForTests();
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

double Seconds(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_Collection_SteadyFrame(benchmark::State& state) {
  OpenCollection game;
  if (!game.script) return state.SkipWithError("the collection did not start");
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    const long before = gAllocations.load();
    OpenCollection::Frame();
    allocations += gAllocations.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["quads"] = static_cast<double>(engine::UISystem::drawList().quadCount());
}
BENCHMARK(BM_Collection_SteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_Collection_ScrollFrame(benchmark::State& state) {
  OpenCollection game;
  if (!game.script) return state.SkipWithError("the collection did not start");
  // A finger held on the grid moving 12 pixels a frame, down and back up the whole list.
  const engine::Vec2 start{270, 700};
  engine::Vec2 at = start;
  float step = -12;
  engine::EventSystem::PointerDown(0, at);
  OpenCollection::Frame();
  long allocations = 0, frames = 0;
  double worst = 0, worst_seen = 0;
  bool seen = false;  // every card has been in view once (its texts laid out)
  for (auto _ : state) {
    const float position = game.scroll->verticalNormalizedPosition();
    if ((step < 0 && position <= 0.01f) || (step > 0 && position >= 0.99f)) {
      step = -step;
      seen = true;
    }
    at = at + engine::Vec2{0, step};
    const long before = gAllocations.load();
    const auto t0 = Clock::now();
    engine::EventSystem::PointerMove(0, at);
    OpenCollection::Frame();
    const double t = Seconds(t0);
    state.SetIterationTime(t);
    worst = std::max(worst, t);
    if (seen) worst_seen = std::max(worst_seen, t);
    allocations += gAllocations.load() - before;
    ++frames;
  }
  engine::EventSystem::PointerUp(0, at);
  state.counters["worst_ms"] = worst * 1000;
  state.counters["worst_seen_ms"] = worst_seen * 1000;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_Collection_ScrollFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Collection_FilterChange(benchmark::State& state) {
  OpenCollection game;
  if (!game.script) return state.SkipWithError("the collection did not start");
  double worst = 0;
  bool fire_only = false;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // Fire alone, then every element again: each press lays the whole grid out.
    game.script->FilterFire_OnClick();
    OpenCollection::Frame();
    const double t = Seconds(t0);
    state.SetIterationTime(t);
    worst = std::max(worst, t);
    fire_only = !fire_only;
  }
  state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_Collection_FilterChange)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Collection_OrderChange(benchmark::State& state) {
  OpenCollection game;
  if (!game.script) return state.SkipWithError("the collection did not start");
  int value = 0;
  double worst = 0;
  for (auto _ : state) {
    value = (value + 1) % 5;
    const auto t0 = Clock::now();
    game.script->dropdown_Order->set_value(value);
    OpenCollection::Frame();
    const double t = Seconds(t0);
    state.SetIterationTime(t);
    worst = std::max(worst, t);
  }
  state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_Collection_OrderChange)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CanvasOrder(benchmark::State& state) {
  engine::Engine::ResetForTests();
  for (int i = 0; i < 300; ++i) engine::GameObject::Create("Root " + std::to_string(i));
  for (int i = 0; i < 6; ++i)
    engine::GameObject::Create("Canvas " + std::to_string(i))
        ->AddComponent<engine::Canvas>()
        ->sortOrder = 6 - i;
  const bool changing = state.range(0) != 0;
  for (auto _ : state) {
    if (changing) engine::World::TouchHierarchy();
    benchmark::DoNotOptimize(engine::UISystem::canvasesInOrder().size());
  }
  engine::Engine::ResetForTests();
}
// Argument 0: nothing changed since the last call; 1: the hierarchy changed before each call.
BENCHMARK(BM_CanvasOrder)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

void BM_Collection_SoftwareFrame(benchmark::State& state) {
  OpenCollection game;
  if (!game.script) return state.SkipWithError("the collection did not start");
  if (state.range(0) != 0) {
    // A menu stand-in under the collection: a full-screen picture and six large buttons.
    engine::GameObject* menu = engine::GameObject::Create("Canvas_MenuStandIn");
    menu->AddComponent<engine::Canvas>()->sortOrder = 0;
    menu->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
    menu->AddComponent<engine::Image>()->sprite =
        engine::SpriteStore::Get("Sprites/Background/world_1");
    for (int i = 0; i < 6; ++i) {
      engine::GameObject* b = engine::GameObject::Create("Button", menu);
      b->transform().set_anchoredPosition({(i % 2 == 0 ? -250.f : 250.f), 400.f - 360 * (i / 2)});
      b->transform().set_sizeDelta({480, 340});
      auto* image = b->AddComponent<engine::Image>();
      image->sprite = engine::SpriteStore::Get("Sprites/UI/Button");
      image->type = engine::Image::Type::Sliced;
    }
  }
  engine::RenderBackend off;
  off.Open(engine::RenderBackend::Mode::Offscreen, 540, 960);
  OpenCollection::Frame();
  int calls = 0;
  for (auto _ : state) calls = off.Draw(engine::UISystem::drawList());
  state.counters["draw_calls"] = calls;
  // How many times over the screen the triangles cover it (each pixel of each triangle drawn
  // counts once, inside its clip): what the software rasteriser pays for.
  const engine::DrawList& list = engine::UISystem::drawList();
  double area = 0;
  for (const engine::DrawList::Batch& b : list.batches())
    for (int i = 0; i + 2 < b.indexCount; i += 3) {
      const SDL_Vertex* v = list.vertices().data() + b.firstVertex;
      const SDL_FPoint p0 = v[list.indices()[b.firstIndex + i]].position,
                       p1 = v[list.indices()[b.firstIndex + i + 1]].position,
                       p2 = v[list.indices()[b.firstIndex + i + 2]].position;
      double a = std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) / 2;
      if (b.clip.active()) {
        // A triangle cut by its clip: count the share of its bounding box inside.
        const float x0 = std::min({p0.x, p1.x, p2.x}), x1 = std::max({p0.x, p1.x, p2.x});
        const float y0 = std::min({p0.y, p1.y, p2.y}), y1 = std::max({p0.y, p1.y, p2.y});
        const float w = std::max(0.f, std::min(x1, static_cast<float>(b.clip.x + b.clip.w)) -
                                          std::max(x0, static_cast<float>(b.clip.x)));
        const float h = std::max(0.f, std::min(y1, static_cast<float>(b.clip.y + b.clip.h)) -
                                          std::max(y0, static_cast<float>(b.clip.y)));
        const float box = (x1 - x0) * (y1 - y0);
        if (box > 0) a *= (w * h) / box;
      }
      area += a;
    }
  state.counters["screens_covered"] = area / (540.0 * 960.0);
  off.Close();
}
// Argument 0: the collection alone; 1: over a menu stand-in (hidden by its opaque background).
BENCHMARK(BM_Collection_SoftwareFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
