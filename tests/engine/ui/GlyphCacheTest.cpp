#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/render/Texture.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestKit.h"

using namespace engine;

using GlyphCache = UITest;

namespace {

// Sum of the colour of a screen rectangle of the last drawn frame.
uint64_t Ink(GlyphCache& t, int x0, int y0, int x1, int y1) {
  uint64_t sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const SDL_Color c = t.Pixel(x, y);
      sum += c.r + c.g * 3u + c.b * 7u;
    }
  return sum;
}

}  // namespace

// Texts at ever new sizes fill the glyph cache far past its budget: it stays within a couple of
// pages of it, is back within it once the churn stops, and a text that stays on the screen the
// whole time draws the same pixels at the end as at the start, though the pages it was first drawn
// from have long been freed.
TEST_F(GlyphCache, TextsAtEverNewSizesStayWithinTheBudgetAndWhatStaysShownDrawsTheSame) {
  GlyphAtlas::ClearAll();
  GameObject* canvas = Canvas();
  auto* steady = Box(canvas, "Steady", {0, 380}, {520, 120})->AddComponent<Text>();
  steady->fontSize = 40;
  steady->color = Color::White();
  steady->set_text("ジュエルの森 Jewel");
  auto* churn = Box(canvas, "Churn", {0, -100}, {540, 700})->AddComponent<Text>();
  churn->color = Color::White();
  churn->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
  churn->verticalOverflow = Text::VerticalWrapMode::Overflow;
  churn->minFontSize = 400;  // drawn at its own size, never set smaller to fit
  Frames(2);
  // The steady text's rows of the 540 x 960 screen: centre 380 above the middle.
  const uint64_t before = Ink(*this, 0, 30, 540, 160);
  ASSERT_GT(before, 0u);
  const uint64_t generation = GlyphAtlas::generation();
  size_t peak = 0;
  constexpr size_t kTwoPages = 2u * GlyphAtlas::kPageSize * GlyphAtlas::kPageSize * 4;
  for (int size = 40; size <= 200; size += 2) {
    churn->fontSize = size;
    churn->set_text("森林火山大地金属水海" + std::to_string(size));
    Frames(1);
    peak = std::max(peak, GlyphAtlas::bytes());
    // The pages this frame drew from (new glyphs go into any page with room) stay until a later
    // one: never more than a couple of pages past the budget.
    EXPECT_LE(GlyphAtlas::bytes(), GlyphAtlas::kByteBudget + kTwoPages) << size;
  }
  EXPECT_GT(peak, GlyphAtlas::kByteBudget) << "the sizes drawn should have filled the cache";
  EXPECT_NE(GlyphAtlas::generation(), generation) << "pages were freed";
  churn->set_text("");
  Frames(2);
  EXPECT_EQ(Ink(*this, 0, 30, 540, 160), before);
  EXPECT_LE(GlyphAtlas::bytes(), GlyphAtlas::kByteBudget);
}
