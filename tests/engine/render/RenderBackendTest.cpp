#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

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

  engine::SpriteStore::SetResolver(nullptr);
  fs::remove_all(dir);
}
