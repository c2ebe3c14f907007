#include <gtest/gtest.h>

#include "engine/render/DrawList.h"

using engine::Color;
using engine::DrawList;
using engine::Texture;
using engine::Vec2;

namespace {

void Quad(DrawList& d, const Texture* t, float x, float y, float w = 10, float h = 10) {
  const Vec2 p[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  const Vec2 uv[4] = {{4, 4}, {8, 4}, {8, 8}, {4, 8}};
  const Color c[4];
  d.BeginElement();
  d.AddQuad(t, p, uv, c);
}

void Solid(DrawList& d, float x, float y, float w = 10, float h = 10) {
  const Vec2 p[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  d.BeginElement();
  d.AddSolidQuad(p, Color(1, 0, 0, 1));
}

}  // namespace

TEST(DrawList, InterleavedTexturesBatchUnlessTheyOverlap) {
  Texture a(64, 64, true), b(64, 64, true), plain(16, 16, false);
  DrawList d;
  // Ten separate buttons: picture from atlas a, label from atlas b.
  d.Clear(540, 960);
  for (int i = 0; i < 10; ++i) {
    Quad(d, &a, 10, 20.f + 40 * i, 100, 30);
    Quad(d, &b, 20, 25.f + 40 * i, 50, 20);
  }
  d.Finish();
  EXPECT_EQ(d.batches().size(), 2u);
  EXPECT_EQ(d.quadCount(), 20u);
  // Strict order gives one run per change.
  d.reorder = false;
  d.Clear(540, 960);
  for (int i = 0; i < 10; ++i) {
    Quad(d, &a, 10, 20.f + 40 * i, 100, 30);
    Quad(d, &b, 20, 25.f + 40 * i, 50, 20);
  }
  d.Finish();
  EXPECT_EQ(d.batches().size(), 20u);
  d.reorder = true;

  // Stacked on one spot, each must stay above the previous: no merging across.
  d.Clear(540, 960);
  Quad(d, &a, 0, 0);
  Quad(d, &b, 0, 0);
  Quad(d, &a, 0, 0);
  d.Finish();
  ASSERT_EQ(d.batches().size(), 3u);
  EXPECT_EQ(d.batches()[0].texture, &a);
  EXPECT_EQ(d.batches()[1].texture, &b);

  // Solid quads ride along with any atlas page; a texture without a white block breaks.
  d.Clear(540, 960);
  Quad(d, &a, 0, 0);
  Solid(d, 0, 0);
  Quad(d, &a, 0, 0);
  Quad(d, &plain, 0, 0);
  Solid(d, 0, 0);
  d.Finish();
  ASSERT_EQ(d.batches().size(), 3u);
  EXPECT_EQ(d.batches()[0].indexCount, 18);
  EXPECT_EQ(d.batches()[2].texture, &Texture::White());
  // The solid quad of the first run samples the white block of page a (texel 2,2 of 64).
  EXPECT_FLOAT_EQ(d.vertices()[4].tex_coord.x, 2.f / 64);
}

TEST(DrawList, ClipSplitsRunsAndCullsWhatIsOutside) {
  Texture a(64, 64, true);
  DrawList d;
  d.Clear(540, 960);
  Quad(d, &a, 0, 0);
  d.PushClip(engine::Rect{100, 100, 200, 200});
  Quad(d, &a, 150, 150);
  Quad(d, &a, 10, 10);  // outside the clip: dropped
  d.PushClip(engine::Rect{250, 250, 200, 200});
  EXPECT_EQ(d.clip(), (engine::ClipRect{250, 250, 50, 50}));  // nested clips intersect
  d.PopClip();
  d.PopClip();
  Quad(d, &a, 20, 20);
  Quad(d, &a, 600, 20);  // off screen
  d.Finish();
  ASSERT_EQ(d.batches().size(), 2u);
  EXPECT_FALSE(d.batches()[0].clip.active());
  EXPECT_EQ(d.batches()[0].indexCount, 12);
  EXPECT_EQ(d.batches()[1].clip, (engine::ClipRect{100, 100, 200, 200}));
  EXPECT_EQ(d.quadCount(), 3u);
  // Transparent quads are skipped too.
  d.Clear(540, 960);
  const Vec2 p[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Color clear[4] = {Color::Clear(), Color::Clear(), Color::Clear(), Color::Clear()};
  d.AddQuad(&a, p, p, clear);
  d.Finish();
  EXPECT_TRUE(d.batches().empty());
}
