#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SpriteStore.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestKit.h"

using namespace engine;

using CanvasDraw = UITest;

TEST_F(CanvasDraw, CanvasesDrawBySortOrderAcrossCreationOrderChildrenOverParents) {
  GameObject* top = Canvas(10);
  GameObject* bottom = Canvas(0);
  Panel(top, "Red", {0, 0}, {100, 100}, Color(1, 0, 0, 1));
  Panel(bottom, "Blue", {0, 0}, {300, 300}, Color(0, 0, 1, 1));
  Image* parent = Panel(bottom, "Green", {100, 300}, {100, 100}, Color(0, 1, 0, 1));
  Panel(parent->gameObject(), "Child", {0, 0}, {50, 50}, Color(1, 1, 0, 1));
  Frames(1);
  EXPECT_EQ(Pixel(270, 480).r, 255);  // the sort-10 canvas covers the centre
  EXPECT_EQ(Pixel(270, 480).b, 0);
  EXPECT_EQ(Pixel(270 - 120, 480).b, 255);
  // y is up: the green panel is 300 units above the centre; its child is drawn over it.
  EXPECT_EQ(Pixel(370, 180).g, 255);
  EXPECT_EQ(Pixel(370, 180).r, 255);
  EXPECT_EQ(Pixel(370 + 40, 180).r, 0);
  // Bringing a sibling to front changes what is drawn on top.
  bottom->GetComponent<engine::Canvas>()->sortOrder = 20;
  Frames(1);
  EXPECT_EQ(Pixel(270, 480).b, 255);
  // Inactive subtrees are not drawn.
  parent->gameObject()->SetActive(false);
  Frames(1);
  EXPECT_EQ(Pixel(370, 180).g, 0);
}

TEST_F(CanvasDraw, ScalerExpandsTheReferenceIntoPortraitAndLandscape) {
  GameObject* c = Canvas(0, {1080, 1920});
  Image* full = Panel(c, "Full", {0, 0}, {0, 0}, Color(1, 1, 1, 1));
  full->transform().set_anchorMin({0, 0});
  full->transform().set_anchorMax({1, 1});
  Image* corner = Panel(c, "Corner", {0, 0}, {108, 192}, Color(1, 0, 0, 1));
  corner->transform().set_anchorMin({0, 1});
  corner->transform().set_anchorMax({0, 1});
  corner->transform().set_pivot({0, 1});
  Frames(1);
  EXPECT_FLOAT_EQ(c->GetComponent<engine::Canvas>()->scaleFactor(), 0.5f);
  EXPECT_EQ(c->transform().rect().width, 1080);
  EXPECT_EQ(Pixel(2, 958).g, 255);  // the full panel reaches the corners
  EXPECT_EQ(Pixel(50, 90).g, 0);    // the red corner: 108 x 192 units = 54 x 96 pixels
  EXPECT_EQ(Pixel(56, 90).g, 255);
  // Landscape: the whole reference stays visible; the canvas grows sideways.
  App::SetScreenSize({960, 540});
  Frames(1);
  EXPECT_FLOAT_EQ(c->GetComponent<engine::Canvas>()->scaleFactor(), 540.f / 1920.f);
  EXPECT_NEAR(c->transform().rect().width, 960 / (540.f / 1920.f), 0.5f);
  EXPECT_EQ(backend.width(), 960);
  // The reference changes at run time.
  c->GetComponent<CanvasScaler>()->referenceResolution = {1920, 1080};
  Frames(1);
  EXPECT_FLOAT_EQ(c->GetComponent<engine::Canvas>()->scaleFactor(), 0.5f);
}

TEST_F(CanvasDraw, SlicedFilledRotatedAndFlippedImages) {
  GameObject* c = Canvas();
  // A 30 x 30 picture with 10-pixel borders, drawn 200 wide: corners keep their 10 pixels.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  SDL_Rect mid{10, 10, 10, 10};
  SDL_FillRect(s, &mid, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  float border[4] = {10, 10, 10, 10};
  Image* sliced = Panel(c, "Sliced", {-100, 200}, {200, 100}, Color::White());
  sliced->sprite = SpriteStore::FromSurface("Test/Sliced", s, border);
  sliced->type = Image::Type::Sliced;
  SDL_FreeSurface(s);
  Frames(1);
  // Left edge at 270 - 200 = 70: red border 70..80, blue middle after.
  EXPECT_EQ(Pixel(74, 280).r, 255);
  EXPECT_EQ(Pixel(86, 280).b, 255);
  EXPECT_EQ(Pixel(164, 325).r, 255);  // bottom border 320..330, top border 230..240
  EXPECT_EQ(Pixel(164, 236).r, 255);
  EXPECT_EQ(Pixel(164, 245).b, 255);
  EXPECT_EQ(UISystem::drawList().quadCount(), 9u);

  // Filled: half of a horizontal bar from the left.
  sliced->gameObject()->SetActive(false);
  Image* bar = Panel(c, "Bar", {0, 0}, {200, 20}, Color(0, 1, 0, 1));
  bar->type = Image::Type::Filled;
  bar->fillAmount = 0.5f;
  Frames(1);
  EXPECT_EQ(Pixel(175, 480).g, 255);
  EXPECT_EQ(Pixel(265, 480).g, 255);
  EXPECT_EQ(Pixel(275, 480).g, 0);
  bar->fillOrigin = 1;
  Frames(1);
  EXPECT_EQ(Pixel(265, 480).g, 0);
  EXPECT_EQ(Pixel(275, 480).g, 255);

  // Rotations: z turns, y narrows by cos y and mirrors at 180, x likewise vertically.
  bar->type = Image::Type::Simple;
  auto corners = [&] {
    UISystem::BuildDrawList();
    const auto& v = UISystem::drawList().vertices();
    return std::vector<SDL_Vertex>(v.begin(), v.end());
  };
  bar->transform().set_localEulerAngles({0, 60, 0});
  auto v = corners();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_NEAR(std::fabs(v[1].position.x - v[0].position.x), 100.f, 0.1f);
  bar->transform().set_localEulerAngles({0, 180, 0});
  v = corners();
  EXPECT_NEAR(v[1].position.x - v[0].position.x, -200.f, 0.1f);  // mirrored
  bar->transform().set_localEulerAngles({0, 0, 90});
  v = corners();
  EXPECT_NEAR(std::fabs(v[0].position.x - v[3].position.x), 20.f, 0.1f);
  bar->transform().set_localEulerAngles({0, 90, 0});
  Frames(1);
  EXPECT_EQ(Pixel(200, 480).g, 0);  // edge-on
}

TEST_F(CanvasDraw, TextElementLaysOutOnceAndDrawsItsQuadsWithGradientAndMask) {
  GameObject* c = Canvas();
  auto* t = Box(c, "Text", {0, 0}, {400, 100})->AddComponent<Text>();
  t->fontSize = 40;
  t->color = Color(1, 1, 1, 1);
  t->set_text("<b>Jewel</b>\xe3\x80\x80宝石");
  t->alignment = TextAnchor::MiddleCenter;
  auto* g = t->gameObject()->AddComponent<Gradient>();
  g->topColor = Color(1, 0, 0, 1);
  g->bottomColor = Color(0, 0, 1, 1);
  Frames(1);
  // Quads are in local coordinates, whatever the element's position.
  const auto quads = t->quads();
  ASSERT_EQ(quads.size(), 3u + 5 + 4 + 1 + 2);
  EXPECT_EQ(t->vertexCount(), static_cast<int>(quads.size()) * 4);
  t->transform().set_anchoredPosition({50, 50});
  Frames(1);
  EXPECT_EQ(t->quads()[3].v[0], quads[3].v[0]);
  // Top vertices lean to the top colour, bottom ones to the bottom colour.
  const auto& verts = UISystem::drawList().vertices();
  ASSERT_GE(verts.size(), 4u);
  EXPECT_GT(verts[0].color.r, verts[0].color.b);
  EXPECT_GT(verts[3].color.b, verts[3].color.r);
  // A mask clips the text to its rectangle.
  g->enabled = false;
  auto* mask = Box(c, "Mask", {0, 0}, {100, 400});
  mask->AddComponent<Mask>();
  t->transform().SetParent(&mask->transform());
  t->transform().set_anchoredPosition({0, 0});
  Frames(1);
  for (const auto& b : UISystem::drawList().batches())
    EXPECT_EQ(b.clip, (ClipRect{220, 280, 100, 400}));
  int lit = 0;
  for (int x = 100; x < 440; ++x)
    if (Pixel(x, 480).r > 128 || Pixel(x, 470).r > 128 || Pixel(x, 490).r > 128) {
      EXPECT_GE(x, 220);
      EXPECT_LT(x, 320);
      ++lit;
    }
  EXPECT_GT(lit, 0);
  // An empty text has no vertices.
  t->set_text("");
  EXPECT_EQ(t->vertexCount(), 0);
}
