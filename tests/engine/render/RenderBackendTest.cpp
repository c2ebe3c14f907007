#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteStore.h"

using engine::Color;
using engine::DrawList;
using engine::RenderBackend;
using engine::Vec2;

namespace {

SDL_Color Pixel(SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return SDL_Color{p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(RenderBackend, OffscreenDrawsColouredTexturedAndClippedGeometry) {
  RenderBackend r;
  r.Open(RenderBackend::Mode::Offscreen, 540, 960);
  EXPECT_EQ(r.width(), 540);
  EXPECT_EQ(r.height(), 960);

  engine::Texture tex(16, 16, true);
  SDL_Rect green{8, 8, 8, 8};
  SDL_FillRect(tex.surface(), &green, SDL_MapRGBA(tex.surface()->format, 0, 255, 0, 255));

  DrawList d;
  d.Clear(540, 960);
  const Vec2 full[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  d.AddSolidQuad(full, Color(1, 0, 0, 1));
  // Green texels tinted by half-blue-white: (0, 255, 0) * (1, 1, 0.5) stays green.
  const Vec2 pos[4] = {{200, 200}, {300, 200}, {300, 300}, {200, 300}};
  const Vec2 uv[4] = {{9, 9}, {15, 9}, {15, 15}, {9, 15}};
  const Color tint[4] = {Color(1, 1, 0.5f), Color(1, 1, 0.5f), Color(1, 1, 0.5f),
                         Color(1, 1, 0.5f)};
  d.BeginElement();
  d.AddQuad(&tex, pos, uv, tint);
  d.PushClip(engine::Rect{400, 400, 50, 50});
  const Vec2 big[4] = {{350, 350}, {500, 350}, {500, 500}, {350, 500}};
  d.BeginElement();
  d.AddSolidQuad(big, Color(0, 0, 1, 1));
  d.PopClip();
  d.Finish();
  EXPECT_EQ(r.Draw(d, Color(0.1f, 0.1f, 0.1f, 1)), static_cast<int>(d.batches().size()));

  SDL_Surface* s = r.surface();
  SDL_Color c = Pixel(s, 50, 50);
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 0);
  c = Pixel(s, 250, 250);
  EXPECT_EQ(c.g, 255);
  EXPECT_LT(c.r, 10);
  c = Pixel(s, 425, 425);
  EXPECT_EQ(c.b, 255);
  c = Pixel(s, 380, 380);  // cut away by the clip
  EXPECT_EQ(c.b, 26);

  // Unique per process: other builds' tests may run at the same time.
  const auto file = std::filesystem::temp_directory_path() /
                    ("jewelkin_render_test_" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(r.SaveScreenshot(file));
  SDL_Surface* back = IMG_Load(file.string().c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 540);
  EXPECT_EQ(back->h, 960);
  SDL_FreeSurface(back);
  std::filesystem::remove(file);
  EXPECT_FALSE(r.SaveScreenshot("/nonexistent-dir/x.png"));
}

TEST(SpriteStore, LoadsPacksSlicesAndNamesBadPaths) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("jewelkin_sprites_" + std::to_string(getpid()));
  fs::create_directories(dir / "Sprites");
  auto write = [&](const char* name, int w, int h, Uint8 r) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, 0, 0, 255));
    IMG_SavePNG(s, (dir / "Sprites" / (std::string(name) + ".png")).string().c_str());
    SDL_FreeSurface(s);
  };
  write("A", 32, 32, 10);
  write("B", 48, 16, 20);
  write("Huge", 600, 40, 30);
  write("Sliced", 64, 64, 40);
  write("BadSlice", 64, 64, 50);
  std::ofstream(dir / "Sprites" / "Sliced.sprite.json") << R"({"border":[10,12,14,16]})";
  std::ofstream(dir / "Sprites" / "BadSlice.sprite.json") << R"({"border":[40,0,40,0]})";
  engine::SpriteStore::SetResolver([dir](std::string_view p, std::string_view ext) {
    fs::path f = dir / std::string(p);
    f += std::string(ext);
    return fs::exists(f) ? std::optional<fs::path>(f) : std::nullopt;
  });

  auto a = engine::SpriteStore::Get("Sprites/A");
  auto b = engine::SpriteStore::Get("Sprites/B");
  EXPECT_EQ(a, engine::SpriteStore::Get("Sprites/A"));  // loaded once
  EXPECT_EQ(a->texture, b->texture);                    // one atlas page
  EXPECT_EQ(a->width, 32);
  EXPECT_EQ(b->height, 16);
  auto huge = engine::SpriteStore::Get("Sprites/Huge");
  EXPECT_NE(huge->texture, a->texture);
  EXPECT_EQ(huge->texture->width(), 600);
  // The packed picture's pixels are in the page where the sprite says.
  const auto* px = static_cast<const uint8_t*>(a->texture->surface()->pixels) +
                   a->y * a->texture->surface()->pitch + a->x * 4;
  EXPECT_EQ(px[0], 10);

  auto sliced = engine::SpriteStore::Get("Sprites/Sliced");
  EXPECT_EQ(sliced->borderLeft, 10);
  EXPECT_EQ(sliced->borderBottom, 12);
  EXPECT_EQ(sliced->borderRight, 14);
  EXPECT_EQ(sliced->borderTop, 16);
  EXPECT_FALSE(a->hasBorder());

  for (const char* bad : {"Sprites/Missing", "Sprites/BadSlice"}) {
    try {
      engine::SpriteStore::Get(bad);
      ADD_FAILURE() << bad;
    } catch (const engine::SpriteError& e) {
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
  }
  // Reclaiming drops an unheld picture with its own texture; an unheld sprite on a page that
  // still serves a held one stays (nothing would be freed), until the whole page can go.
  const engine::Sprite* bWas = b.get();
  b.reset();
  huge.reset();
  sliced.reset();
  const size_t before = engine::SpriteStore::loadedCount();
  engine::SpriteStore::Reclaim();
  EXPECT_EQ(engine::SpriteStore::loadedCount(), before - 1);
  EXPECT_EQ(engine::SpriteStore::Get("Sprites/B").get(), bWas);
  EXPECT_EQ(a, engine::SpriteStore::Get("Sprites/A"));

  // Several at once, read side by side: packed in the order given, as Get one by one would;
  // the first failure in that order is thrown as Get throws it, those before it kept.
  write("C", 20, 20, 60);
  write("D", 700, 30, 70);
  write("E", 8, 8, 80);
  write("F", 8, 8, 90);
  engine::SpriteStore::Preload({"Sprites/C", "Sprites/D", "Sprites/C", "Sprites/A"});
  const size_t preloaded = engine::SpriteStore::loadedCount();
  auto c = engine::SpriteStore::Get("Sprites/C");
  EXPECT_EQ(engine::SpriteStore::loadedCount(), preloaded);  // already there
  EXPECT_EQ(c->texture, a->texture);
  const auto* cpx = static_cast<const uint8_t*>(c->texture->surface()->pixels) +
                    c->y * c->texture->surface()->pitch + c->x * 4;
  EXPECT_EQ(cpx[0], 60);
  EXPECT_EQ(engine::SpriteStore::Get("Sprites/D")->texture->width(), 700);
  for (const char* bad : {"Sprites/BadSlice", "Sprites/Missing"}) {
    const size_t count = engine::SpriteStore::loadedCount();
    try {
      engine::SpriteStore::Preload({"Sprites/E", bad, "Sprites/F"});
      ADD_FAILURE() << bad;
    } catch (const engine::SpriteError& e) {
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
    EXPECT_EQ(engine::SpriteStore::loadedCount(),
              std::string(bad) == "Sprites/BadSlice" ? count + 1 : count)
        << "E kept the first time, F never";
  }

  // Read while the caller goes on: a picture Get loaded meanwhile is the one kept, and a read
  // never finished (an error on the way) packs nothing.
  write("G", 8, 8, 100);
  write("H", 8, 8, 110);
  {
    engine::SpritePreload pending({"Sprites/G"});
    auto g = engine::SpriteStore::Get("Sprites/G");
    pending.Finish();
    EXPECT_EQ(engine::SpriteStore::Get("Sprites/G"), g);
  }
  const size_t beforeDropped = engine::SpriteStore::loadedCount();
  { engine::SpritePreload dropped({"Sprites/H"}); }
  EXPECT_EQ(engine::SpriteStore::loadedCount(), beforeDropped);

  engine::SpriteStore::SetResolver(nullptr);
  fs::remove_all(dir);
}

namespace {

// A picture with every kind of texel: colours that vary across it, and an alpha from clear to
// opaque down its left half (the right half is opaque).
void FillTestPicture(engine::Texture& t, int seed) {
  SDL_Surface* s = t.surface();
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = static_cast<uint8_t>(x * 7 + seed);
      p[1] = static_cast<uint8_t>(y * 5 + seed * 3);
      p[2] = static_cast<uint8_t>((x ^ y) * 3);
      p[3] = x < s->w / 2 ? static_cast<uint8_t>(y * 255 / (s->h - 1)) : 255;
    }
  t.MarkChanged();
}

struct QuadCase {
  const char* what;
  bool solid;
  bool opaquePicture;  // the opaque right half of the picture, else all of it
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;  // texture pixels (u1 < u0 mirrors)
  Color tint;
  bool clip;       // a clip rectangle 30..90 over the quad
  float turn = 0;  // degrees
  bool graded = false;
  bool triangleToo = false;
};

}  // namespace

// Offscreen drawing takes shortcuts for upright rectangles of one colour (fills, tinted
// pictures, stretched pictures from a kept stretched copy, opaque ones as plain copies): every
// pixel must equal what SDL's own renderer draws, in the first frame, when the copies are
// reused, and after the picture changed.
TEST(RenderBackend, OffscreenShortcutsDrawTheSamePixelsAsSdl) {
  engine::Texture pic(64, 64, false), page(64, 64, true);
  FillTestPicture(pic, 1);
  FillTestPicture(page, 9);
  const Color white(1, 1, 1, 1), tint(0.9f, 0.5f, 0.2f, 1), faint(1, 1, 1, 0.5f),
      tintFaint(0.3f, 0.8f, 1, 0.6f);
  const QuadCase cases[] = {
      {"opaque fill", true, false, 10, 10, 100, 90, 0, 0, 0, 0, Color(0.2f, 0.4f, 0.6f, 1), false},
      {"translucent fill", true, false, 5, 20, 110, 70, 0, 0, 0, 0, Color(1, 0.5f, 0, 0.4f), false},
      {"fill cut by the clip", true, false, 0, 0, 120, 120, 0, 0, 0, 0, Color(0, 1, 0, 0.7f), true},
      {"fill partly off the surface", true, false, -20, 60, 60, 140, 0, 0, 0, 0, tint, false},
      {"opaque picture stretched", false, true, 4, 4, 116, 100, 34, 2, 60, 40, white, false},
      {"opaque picture stretched and tinted", false, true, 4, 4, 116, 100, 34, 2, 60, 40, tint,
       false},
      {"translucent picture stretched", false, false, 0, 8, 120, 112, 2, 2, 62, 62, white, false},
      {"translucent picture stretched, half alpha", false, false, 0, 8, 120, 112, 2, 2, 62, 62,
       faint, false},
      {"stretched partly off the surface", false, false, 60, -30, 150, 80, 0, 0, 40, 40, tintFaint,
       false},
      {"opaque picture stretched past the edge, tinted", false, true, 40, 50, 160, 150, 32, 0, 64,
       48, faint, false},
      {"stretched past the edge and cut by the clip", false, false, -40, 20, 70, 100, 0, 0, 50, 50,
       tint, true},
      {"stretched and cut by the clip", false, false, 10, 10, 110, 110, 0, 0, 50, 50, white, true},
      {"picture at its size, tinted and cut by the clip", false, false, 20, 20, 84, 84, 0, 0, 64,
       64, tintFaint, true},
      {"picture at its size", false, false, 30, 30, 94, 94, 0, 0, 64, 64, white, false},
      {"picture mirrored", false, false, 10, 10, 74, 74, 64, 0, 0, 64, tint, false},
      {"picture turned", false, false, 20, 20, 90, 90, 0, 0, 64, 64, white, false, 30},
      {"graded colours", false, false, 10, 10, 100, 100, 0, 0, 40, 40, white, false, 0, true},
      {"a triangle in the batch", false, true, 10, 10, 100, 100, 32, 0, 64, 32, tint, false, 0,
       false, true},
  };
  RenderBackend shortcut, plain;
  shortcut.Open(RenderBackend::Mode::Offscreen, 120, 120);
  plain.Open(RenderBackend::Mode::Offscreen, 120, 120);
  plain.directSoftware = false;
  auto same = [&](const DrawList& d, const char* when) {
    shortcut.Draw(d, Color(0.1f, 0.2f, 0.3f, 1));
    plain.Draw(d, Color(0.1f, 0.2f, 0.3f, 1));
    const SDL_Surface *a = shortcut.surface(), *b = plain.surface();
    int differing = 0;
    for (int y = 0; y < a->h; ++y)
      differing += std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                               static_cast<const uint8_t*>(b->pixels) + y * b->pitch, a->w * 4)
                       ? 1
                       : 0;
    EXPECT_EQ(differing, 0) << when << ": rows that differ";
  };
  for (const QuadCase& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList d;
    d.Clear(120, 120);
    // Below it: a graded backdrop and a picture, so that blending has something to mix with.
    const Vec2 all[4] = {{0, 0}, {120, 0}, {120, 120}, {0, 120}};
    const Vec2 none[4] = {{2, 2}, {2, 2}, {2, 2}, {2, 2}};
    const Color backdrop[4] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1),
                               Color(1, 1, 1, 1)};
    d.AddQuad(&page, all, none, backdrop);
    const Vec2 under[4] = {{40, 0}, {120, 0}, {120, 80}, {40, 80}};
    const Vec2 underUv[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    const Color whites[4] = {white, white, white, white};
    d.BeginElement();
    d.AddQuad(&pic, under, underUv, whites);
    if (c.clip) d.PushClip(engine::Rect{30, 30, 60, 60});
    d.BeginElement();
    const float cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
    const float cs = std::cos(c.turn * 3.14159265f / 180),
                sn = std::sin(c.turn * 3.14159265f / 180);
    Vec2 p[4] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
    for (Vec2& v : p)
      v = {cx + (v.x - cx) * cs - (v.y - cy) * sn, cy + (v.x - cx) * sn + (v.y - cy) * cs};
    const Vec2 uv[4] = {{c.u0, c.v0}, {c.u1, c.v0}, {c.u1, c.v1}, {c.u0, c.v1}};
    Color col[4] = {c.tint, c.tint, c.tint, c.tint};
    if (c.graded) col[2] = Color(0.2f, 0.9f, 0.4f, 0.8f);
    engine::Texture* t = c.opaquePicture || c.solid ? &page : &pic;
    if (c.solid)
      d.AddSolidQuad(p, c.tint);
    else
      d.AddQuad(t, p, uv, col);
    if (c.triangleToo) {
      const Vec2 tri[3] = {{0, 100}, {60, 119}, {0, 119}};
      d.AddTriangle(t, tri, uv, col);
    }
    if (c.clip) d.PopClip();
    d.Finish();
    same(d, "first frame");
    same(d, "stretched copies kept");
    FillTestPicture(pic, 40);
    FillTestPicture(page, 77);
    same(d, "after the pictures changed");
  }
}
