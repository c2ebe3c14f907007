// Laying out a 200-character rich bilingual text with its glyphs already cached.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/TextLayout.h"
#include "engine/text/Utf.h"

namespace {

// Tags and the line break count towards the 200 UTF-16 units, so fewer characters are visible. The
// loop pads only a text that is still shorter; each round adds four units, so padding can
// overshoot by at most three.
std::string BilingualText() {
  std::string t =
      "㊍<i>Leafkin</i> gained <color=#88ff88>+12</color> attack and <b>learned a new skill</b> "
      "while exploring the forest.\n"
      "㊍<i>リーフキン</i>の攻撃力が<color=#88ff88>12</color>上がり、森を探検しながら"
      "<b>新しい技を覚えた</b>！<size=36>★</size>";
  while (engine::Utf::CountUtf16(t) < 200) t += "ジュエル";
  return t;
}

void BM_LayoutRichBilingual200(benchmark::State& state) {
  const std::string text = BilingualText();
  engine::TextSettings s;
  s.fontSize = 28;
  s.alignment = engine::TextAnchor::MiddleCenter;
  // The rectangle is centred on the origin: x runs from -250 to 250 and y from -200 to 200.
  s.rect = engine::Rect{-250, -200, 500, 400};
  engine::TextLayout layout;
  layout.Layout(text, s);  // renders the glyphs once
  for (auto _ : state) {
    layout.Layout(text, s);
    benchmark::DoNotOptimize(layout.quads().data());
  }
  // Read after the loop, so both counters describe the last layout.
  state.counters["utf16_units"] = static_cast<double>(layout.quads().size());
  state.counters["lines"] = layout.lineCount();
}
BENCHMARK(BM_LayoutRichBilingual200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
