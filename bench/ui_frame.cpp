// A frame of a UI scene with 300 images and 200 texts: layout plus building the draw list, with
// 10 % of the texts changing every frame, and the steady frame where nothing changes (which
// must not allocate). Also reports the draw calls of the frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/App.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include "AllocationCounter.h"

namespace {

using namespace engine;

// Builds the whole scene in its constructor and keeps pointers to the labels for the benchmarks to
// change. They are stored card by card, so card n owns texts[2n] and texts[2n + 1].
struct Scene500 {
  std::vector<Text*> texts;
  Scene500() {
    App::SetScreenSize({540, 960});
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
    const SpriteRef panel = SpriteStore::Get("Sprites/UI/Panel");
    const SpriteRef gem = SpriteStore::Get("Sprites/Icon/Gem");
    // 100 cards of a grid: a sliced panel, an icon and a frame each (300 images), and two
    // texts on every card (200 texts).
    for (int i = 0; i < 100; ++i) {
      GameObject* card = GameObject::Create("Card", canvas);
      // Five columns 216 apart and twenty rows 96 apart, symmetric about zero: card 0 sits at
      // (-432, 912) and card 99 at (432, -912).
      card->transform().set_anchoredPosition({-432.f + 216 * (i % 5), 912.f - 96 * (i / 5)});
      card->transform().set_sizeDelta({208, 90});
      auto* bg = card->AddComponent<Image>();
      bg->sprite = panel;
      bg->type = Image::Type::Sliced;
      GameObject* icon = GameObject::Create("Icon", card);
      icon->transform().set_anchoredPosition({-72, 0});
      icon->transform().set_sizeDelta({52, 52});
      icon->AddComponent<Image>()->sprite = gem;
      GameObject* bar = GameObject::Create("Bar", card);
      bar->transform().set_anchoredPosition({28, -33});
      bar->transform().set_sizeDelta({130, 10});
      // The bar gets no sprite, only a colour, unlike the panel and the icon.
      bar->AddComponent<Image>()->color = Color(0.3f, 0.8f, 0.3f, 1);
      for (int k = 0; k < 2; ++k) {
        GameObject* label = GameObject::Create("Label", card);
        label->transform().set_anchoredPosition({28, k == 0 ? 18.f : -10.f});
        label->transform().set_sizeDelta({140, 30});
        auto* t = label->AddComponent<Text>();
        t->fontSize = 22;
        t->color = Color(0.1f, 0.1f, 0.2f, 1);
        t->set_text(k == 0 ? "㊍<i>Leafkin</i>" : "Lv.12 リーフ");
        texts.push_back(t);
      }
    }
    UISystem::BuildDrawList();  // glyphs rendered once
  }
};

// Built on the first call and never deleted, so the benchmarks share one scene. Texts set by one
// benchmark are still in place when the next one runs.
Scene500& Fixture() {
  static Scene500* s = new Scene500;
  return *s;
}

void BM_UiFrame_TenPercentTextsChange(benchmark::State& state) {
  Scene500& s = Fixture();
  std::vector<std::string> values;
  // The strings run from "Lv.10 ㊋<b>0</b>" to "Lv.19 ㊋<b>63</b>" and are made before the loop, so
  // that formatting them is not timed.
  for (int v = 0; v < 10; ++v)
    values.push_back("Lv." + std::to_string(10 + v) + " ㊋<b>" + std::to_string(v * 7) + "</b>");
  size_t frame = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < 20; ++k) {
      // A window of 20 texts moves through the 200: frame 0 takes 0 to 19, frame 9 takes 180 to
      // 199 and frame 10 wraps round to 0.
      Text* t = s.texts[(frame * 20 + k) % s.texts.size()];
      t->set_text(values[(frame + k) % values.size()]);
    }
    benchmark::DoNotOptimize(UISystem::BuildDrawList().vertices().data());
    ++frame;
  }
  state.counters["quads"] = static_cast<double>(UISystem::drawList().quadCount());
  state.counters["batches"] = static_cast<double>(UISystem::drawList().batches().size());
}
BENCHMARK(BM_UiFrame_TenPercentTextsChange)->Unit(benchmark::kMicrosecond);

void BM_UiFrame_Steady(benchmark::State& state) {
  Fixture();
  // Two untimed builds settle the scene first, since an earlier benchmark may have left changed
  // texts behind that would otherwise be laid out in the first timed frame.
  UISystem::BuildDrawList();
  UISystem::BuildDrawList();
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    // The counter is read right before and right after the build, so allocations made elsewhere
    // between frames do not count.
    const long before = gAllocations.load();
    benchmark::DoNotOptimize(UISystem::BuildDrawList().vertices().data());
    allocations += gAllocations.load() - before;
    ++frames;
  }
  // With no frames run the counter reports 0 instead of dividing by zero.
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
  // The backend is opened only after the loop, which keeps its setup out of both the timing and
  // the allocation count. A single Draw is enough to get the number of draw calls.
  RenderBackend off;
  off.Open(RenderBackend::Mode::Offscreen, 540, 960);
  state.counters["draw_calls"] = off.Draw(UISystem::drawList());
}
BENCHMARK(BM_UiFrame_Steady)->Unit(benchmark::kMicrosecond);

void BM_UiFrame_OffscreenRender(benchmark::State& state) {
  Fixture();
  // The list is built once here and the loop only draws it, so layout is not part of this timing.
  UISystem::BuildDrawList();
  RenderBackend off;
  off.Open(RenderBackend::Mode::Offscreen, 540, 960);
  for (auto _ : state) benchmark::DoNotOptimize(off.Draw(UISystem::drawList()));
  // Written after the loop, so saving the picture costs no measured time.
  off.SaveScreenshot("ui_frame_bench.png");
}
BENCHMARK(BM_UiFrame_OffscreenRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
