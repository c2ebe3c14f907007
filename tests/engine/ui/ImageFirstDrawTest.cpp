#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/render/SpriteStore.h"
#include "tests/engine/ui/UITestKit.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct ImageFirstDraw : UITest {
  fs::path dir = fs::temp_directory_path() / ("jewelkin_first_draw_" + std::to_string(getpid()));

  void SetUp() override {
    UITest::SetUp();
    fs::create_directories(dir / "Icon");
    SpriteStore::SetResolver([d = dir](std::string_view p, std::string_view ext) {
      fs::path f = d / std::string(p);
      f += std::string(ext);
      return fs::exists(f) ? std::optional<fs::path>(f) : std::nullopt;
    });
  }
  void TearDown() override {
    SpriteStore::SetResolver(nullptr);
    fs::remove_all(dir);
    UITest::TearDown();
  }
  void Write(const std::string& name, int w, int h, Uint8 g) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, g, 0, 255));
    IMG_SavePNG(s, (dir / "Icon" / (name + ".png")).string().c_str());
    SDL_FreeSurface(s);
  }
};

// An icon read ahead is sized and sliced at once, decoded only when first drawn, and every
// holder of it sees the picture: it never draws blank.
TEST_F(ImageFirstDraw, AnIconReadAheadIsSizedAtOnceAndDecodedWhenFirstDrawn) {
  Write("Gem", 40, 24, 200);
  std::ofstream(dir / "Icon" / "Gem.sprite.json") << R"({"border":[4,5,6,7]})";
  const SpriteRef gem = SpriteStore::GetOnFirstDraw("Icon/Gem");
  EXPECT_EQ(gem->texture, nullptr);
  EXPECT_EQ(gem->width, 40);
  EXPECT_EQ(gem->height, 24);
  EXPECT_TRUE(gem->hasBorder());
  EXPECT_EQ(gem->borderTop, 7);
  EXPECT_EQ(SpriteStore::Get("Icon/Gem"), gem);  // one picture, whichever way it is asked for

  GameObject* c = Canvas();
  Image* shown = Panel(c, "Gem", {0, 0}, {200, 100}, Color::White());
  shown->sprite = gem;
  Frames(1);
  ASSERT_NE(gem->texture, nullptr);  // filled in place
  EXPECT_EQ(gem->width, 40);
  EXPECT_EQ(Pixel(270, 480).g, 200);
  EXPECT_FALSE(SpriteStore::DecodePending(*gem));  // decoded once
  EXPECT_EQ(SpriteStore::GetOnFirstDraw("Icon/Gem"), gem);
}

// Idle frames can take the decoding off the frames that show the icons: a few at a time, in
// path order, until none is left.
TEST_F(ImageFirstDraw, IconsReadAheadAreDecodedAFewAtATimeInPathOrder) {
  for (const char* name : {"C", "A", "B"}) Write(name, 8, 8, 60);
  const SpriteRef c = SpriteStore::GetOnFirstDraw("Icon/C");
  const SpriteRef a = SpriteStore::GetOnFirstDraw("Icon/A");
  const SpriteRef b = SpriteStore::GetOnFirstDraw("Icon/B");
  EXPECT_FALSE(SpriteStore::DecodeAhead(2));
  EXPECT_NE(a->texture, nullptr);
  EXPECT_NE(b->texture, nullptr);
  EXPECT_EQ(c->texture, nullptr);
  EXPECT_TRUE(SpriteStore::DecodeAhead(2));
  EXPECT_NE(c->texture, nullptr);
  EXPECT_TRUE(SpriteStore::DecodeAhead(2));  // nothing left
}

// What can be checked without decoding is refused at once, as Get refuses it; a picture whose
// pixels turn out bad at its first draw is reported and stays blank, and the frame goes on.
TEST_F(ImageFirstDraw, BadIconsAreRefusedAheadOrReportedOnceAtTheirFirstDraw) {
  std::ofstream(dir / "Icon" / "Text.png") << "not a picture at all, only some words";
  Write("Wide", 16, 16, 10);
  std::ofstream(dir / "Icon" / "Wide.sprite.json") << R"({"border":[10,0,10,0]})";
  const struct {
    const char* path;
    const char* error;
  } refused[] = {
      {"Icon/Missing", "sprite not found: Icon/Missing"},
      {"Icon/Text", "not a PNG"},
      {"Icon/Wide", "borders larger than the picture"},
  };
  for (const auto& r : refused) {
    try {
      SpriteStore::GetOnFirstDraw(r.path);
      ADD_FAILURE() << r.path << " was accepted";
    } catch (const SpriteError& e) {
      EXPECT_NE(std::string(e.what()).find(r.error), std::string::npos) << r.path << e.what();
    }
  }

  // A PNG header over a body cut short: sized ahead, blank when drawn.
  Write("Cut", 32, 32, 90);
  const fs::path cut = dir / "Icon" / "Cut.png";
  fs::resize_file(cut, 40);
  const SpriteRef broken = SpriteStore::GetOnFirstDraw("Icon/Cut");
  EXPECT_EQ(broken->width, 32);
  Write("Good", 8, 8, 120);
  GameObject* c = Canvas();
  Panel(c, "Cut", {-100, 0}, {100, 100}, Color::White())->sprite = broken;
  Panel(c, "Good", {100, 0}, {100, 100}, Color::White())->sprite =
      SpriteStore::GetOnFirstDraw("Icon/Good");
  Frames(2);
  EXPECT_EQ(broken->texture, nullptr);
  EXPECT_FALSE(SpriteStore::DecodePending(*broken));  // reported once, not tried every frame
  EXPECT_EQ(Pixel(370, 480).g, 120);
}

}  // namespace
