// Loading a scene file of 500 nodes (with components, a script and bound handlers).
//   build/bench/SceneLoadBench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Assets.h"

namespace {

using namespace engine;
using Json = nlohmann::ordered_json;

// A component with a few typed fields and a handler, the cost profile of a UI element.
struct Widget : Component {
  std::string label;
  Color color;
  float value = 0;
  // Stays unset until the binding callback registered in kRegistered stores an action here; a node
  // without an "onClick" field keeps it that way.
  LoadContext::Action onClick;
};
struct Screen : Component {
  int clicks = 0;
  void Click_OnClick() { ++clicks; }
};

// Registers both types during static initialisation, so the names exist before main runs a
// benchmark that builds the scene.
const bool kRegistered = [] {
  ComponentRegistry::Register(
      "BenchWidget", [](GameObject& o, const Json& fields, LoadContext& ctx) -> Component* {
        FieldReader f(fields);
        auto* w = o.AddComponent<Widget>();
        w->label = f.String("label");
        w->color = f.Colour("color");
        w->value = f.Float("value");
        if (f.Has("onClick")) {
          // The callback tests this Ref before it stores the action, so it doesn't depend on the
          // raw pointer still being valid when the binding is delivered.
          Ref<Widget> self(w);
          ctx.BindHandler(f.String("onClick"), [self](LoadContext::Action a) {
            if (self) self->onClick = std::move(a);
          });
        }
        f.Finish();
        return w;
      });
  // The class and handler names are the two halves of the "BenchScreen.Click_OnClick" string that
  // Node writes, so they have to change together.
  ScriptClass<Screen>("BenchScreen").Handler("Click_OnClick", &Screen::Click_OnClick);
  return true;
}();

// Takes the next id from the shared counter, so a parent is numbered before its children. The id
// also varies the fields: id 9 gives pos (2, -4) and value 4.5.
Json Node(int& counter, int depth) {
  Json node;
  const int id = counter++;
  node["name"] = "Node_" + std::to_string(id);
  node["rect"] = {{"anchorMin", {0, 0}},
                  {"anchorMax", {1, 1}},
                  {"pivot", {0.5, 0.5}},
                  {"pos", {id % 7, -(id % 5)}},
                  {"size", {-10, -10}}};
  node["components"]["BenchWidget"] = {{"label", "ラベル " + std::to_string(id)},
                                       {"color", "#88FF88"},
                                       {"value", id * 0.5},
                                       {"onClick", "BenchScreen.Click_OnClick"}};
  return node;
}

// 500 nodes: a canvas with the script, 9 panels of 10 rows of 5 leaves, and padding nodes.
std::filesystem::path WriteScene() {
  // The folder name is fixed, so each call overwrites the same file with the same content.
  const auto dir = std::filesystem::temp_directory_path() / "jewelkin-bench-assets";
  std::filesystem::create_directories(dir / "Scenes");
  int counter = 0;
  Json canvas = Node(counter, 0);
  canvas["components"]["Script"] = {{"class", "BenchScreen"}};
  canvas["children"] = Json::array();
  // A panel is 1 + 10 * (1 + 4) = 51 nodes; nine of them and the canvas make 460, which leaves 40
  // for the padding loop.
  for (int p = 0; p < 9; ++p) {
    Json panel = Node(counter, 1);
    for (int r = 0; r < 10; ++r) {
      Json row = Node(counter, 2);
      for (int l = 0; l < 4; ++l) row["children"].push_back(Node(counter, 3));
      // push_back copies the row, so its leaves must already be in it.
      panel["children"].push_back(row);
    }
    canvas["children"].push_back(panel);
  }
  while (counter < 500) canvas["children"].push_back(Node(counter, 1));
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // path is returned.
  std::ofstream(dir / "Scenes" / "Bench500.json") << Json{{"roots", Json::array({canvas})}}.dump(1);
  return dir;
}

void LoadScene500(benchmark::State& state) {
  Engine::ResetForTests();
  Assets::SetOverlay(WriteScene());
  size_t nodes = 0;
  for (auto _ : state) {
    const size_t before = World::objectCount();
    SceneManager::LoadSceneNow("Bench500");
    nodes = World::objectCount() - before;
    state.PauseTiming();
    SceneManager::UnloadScene("Bench500");
    // Destruction happens at the end of a frame, so this step clears the old tree before the next
    // count is taken.
    Engine::Step();
    state.ResumeTiming();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  Engine::ResetForTests();
}

void BuildScene500FromParsedFile(benchmark::State& state) {
  Engine::ResetForTests();
  Assets::SetOverlay(WriteScene());
  // Read once outside the loop, which keeps file access and parsing out of the timing.
  const Json doc = Assets::ReadJson("Scenes/Bench500");
  for (auto _ : state) {
    GameObject* root =
        SceneLoader::BuildTree(doc["roots"][0], "Scenes/Bench500.json", nullptr, nullptr);
    state.PauseTiming();
    GameObject::Destroy(root);
    Engine::Step();
    state.ResumeTiming();
  }
  Engine::ResetForTests();
}

void UnloadScene500(benchmark::State& state) {
  Engine::ResetForTests();
  Assets::SetOverlay(WriteScene());
  for (auto _ : state) {
    state.PauseTiming();
    SceneManager::LoadSceneNow("Bench500");
    state.ResumeTiming();
    SceneManager::UnloadScene("Bench500");
    // Timed on purpose: the unload's destruction runs in this step, so the figure also carries the
    // rest of the frame.
    Engine::Step();
  }
  Engine::ResetForTests();
}

}  // namespace

// The library may call a benchmark function several times to settle its iteration count, so each
// one resets the engine at both ends.
BENCHMARK(LoadScene500)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildScene500FromParsedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(UnloadScene500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
