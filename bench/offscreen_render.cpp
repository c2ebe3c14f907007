// Software rendering of a full 540 x 960 frame offscreen: a background, 300 sliced-size
// pictures from one atlas page and 200 short labels.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

#include <SDL.h>
#include "engine/text/TextLayout.h"

namespace {

// Starts the list over with Clear and adds the layers in turn: background, pictures, labels. The
// label is only read here, so it must have been laid out before the call.
void BuildFrame(engine::DrawList& d, engine::Texture& atlas, engine::TextLayout& label) {
  using engine::Color;
  using engine::Vec2;
  d.Clear(540, 960);
  const Vec2 bg[4] = {{0, 0}, {540, 0}, {540, 960}, {0, 960}};
  d.BeginElement();
  d.AddSolidQuad(bg, Color(0.2f, 0.3f, 0.4f, 1));
  // Ten columns 54 apart and thirty rows 32 apart. The last picture, i = 299, starts at (486, 928)
  // and ends at (536, 956), so the grid stays inside the frame.
  for (int i = 0; i < 300; ++i) {
    const float x = static_cast<float>((i % 10) * 54), y = static_cast<float>((i / 10) * 32);
    const Vec2 p[4] = {{x, y}, {x + 50, y}, {x + 50, y + 28}, {x, y + 28}};
    const Vec2 uv[4] = {{8, 8}, {60, 8}, {60, 60}, {8, 60}};
    const Color c[4] = {Color(1, 0.8f, 0.6f), Color(1, 0.8f, 0.6f), Color(1, 0.8f, 0.6f),
                        Color(1, 0.8f, 0.6f)};
    d.BeginElement();
    d.AddQuad(&atlas, p, uv, c);
  }
  for (int i = 0; i < 200; ++i) {
    // The same laid-out label is repeated on a grid of ten columns and twenty rows; i = 199 puts
    // it at (486, 912).
    const float x = static_cast<float>((i % 10) * 54), y = static_cast<float>((i / 10) * 48);
    d.BeginElement();
    for (const engine::TextQuad& q : label.quads()) {
      if (!q.texture) continue;
      Vec2 p[4];
      // The layout's y grows upwards and the frame's downwards, hence the subtraction: a vertex at
      // y -10 in a label placed at y 48 lands at 58.
      for (int k = 0; k < 4; ++k) p[k] = {q.v[k].x + x, y - q.v[k].y};
      const Vec2 uv[4] = {{q.uvMin.x, q.uvMin.y},
                          {q.uvMax.x, q.uvMin.y},
                          {q.uvMax.x, q.uvMax.y},
                          {q.uvMin.x, q.uvMax.y}};
      const Color c[4] = {q.color, q.color, q.color, q.color};
      d.AddQuad(q.texture, p, uv, c);
    }
  }
  d.Finish();
}

void BM_OffscreenFullFrame(benchmark::State& state) {
  engine::RenderBackend r;
  r.Open(engine::RenderBackend::Mode::Offscreen, 540, 960);
  engine::Texture atlas(64, 64, true);
  engine::TextLayout label;
  engine::TextSettings s;
  s.fontSize = 18;
  s.rect = engine::Rect{0, -30, 54, 30};
  label.Layout("Lv.12 ㊋", s);
  engine::DrawList d;
  // The list is built once, outside the timed loop, so the benchmark measures Draw alone. The
  // extra Draw before the loop keeps first-use work out of the timing.
  BuildFrame(d, atlas, label);
  r.Draw(d);
  for (auto _ : state) {
    r.Draw(d);
    benchmark::DoNotOptimize(r.surface()->pixels);
  }
  state.counters["draw_calls"] = r.lastDrawCalls();
  state.counters["quads"] = static_cast<double>(d.quadCount());
}
BENCHMARK(BM_OffscreenFullFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
