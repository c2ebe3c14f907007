#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "tests/engine/ui/UITestKit.h"

using namespace engine;

namespace {

using CanvasOrder = UITest;

std::vector<engine::Canvas*> Order() {
  return UISystem::canvasesInOrder();
}

// The order is kept between frames while nothing changes, and every change that decides which
// root canvases are drawn, and in what order, is seen at the next call.
TEST_F(CanvasOrder, KeptWhileNothingChangesAndRedoneOnEveryChange) {
  engine::Canvas* a = Canvas(10)->GetComponent<engine::Canvas>();
  engine::Canvas* b = Canvas(5)->GetComponent<engine::Canvas>();
  for (int i = 0; i < 50; ++i) GameObject::Create("Plain root " + std::to_string(i));
  EXPECT_EQ(Order(), (std::vector<engine::Canvas*>{b, a}));
  const uint64_t version = World::hierarchyVersion();
  Frames(3);
  EXPECT_EQ(World::hierarchyVersion(), version);  // idle frames change nothing
  EXPECT_EQ(Order(), (std::vector<engine::Canvas*>{b, a}));

  // A sort order changed in place.
  a->sortOrder = 1;
  EXPECT_EQ(Order(), (std::vector<engine::Canvas*>{a, b}));
  // A canvas switched off, its object deactivated, then both back.
  b->enabled = false;
  EXPECT_EQ(Order(), (std::vector<engine::Canvas*>{a}));
  b->enabled = true;
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Order(), (std::vector<engine::Canvas*>{b}));
  a->gameObject()->SetActive(true);
  // A new root canvas, a canvas added to an existing root, a root moved under another.
  engine::Canvas* c = Canvas(7)->GetComponent<engine::Canvas>();
  EXPECT_EQ(Order(), (std::vector<engine::Canvas*>{a, b, c}));
  GameObject* plain = GameObject::Create("Later canvas");
  EXPECT_EQ(Order().size(), 3u);
  engine::Canvas* d = plain->AddComponent<engine::Canvas>();
  d->sortOrder = 7;
  EXPECT_EQ(Order(), (std::vector<engine::Canvas*>{a, b, c, d}));  // ties: sibling order
  plain->transform().SetAsFirstSibling();
  EXPECT_EQ(Order(), (std::vector<engine::Canvas*>{a, b, d, c}));
  c->transform().SetParent(&a->transform());
  EXPECT_EQ(Order(), (std::vector<engine::Canvas*>{a, b, d}));
  // A destroyed canvas goes at once, before its memory does.
  GameObject::Destroy(b->gameObject());
  EXPECT_EQ(Order(), (std::vector<engine::Canvas*>{a, d}));
  Frames(1);
  EXPECT_EQ(Order(), (std::vector<engine::Canvas*>{a, d}));
}

}  // namespace

namespace {

// Canvases under a root canvas painted in one opaque colour are not drawn at all; the picture is
// the same as drawing them.
TEST_F(CanvasOrder, AnOpaqueRootCanvasHidesTheCanvasesBelow) {
  GameObject* below = Canvas(0);
  Panel(below, "Red", {0, 0}, {200, 200}, Color(1, 0, 0, 1));
  GameObject* cover = Canvas(5);
  Image* fill = cover->AddComponent<Image>();
  fill->color = Color(0, 0, 1, 1);
  Panel(cover, "Green", {0, 300}, {100, 100}, Color(0, 1, 0, 1));
  Frames(1);
  EXPECT_EQ(UISystem::BuildDrawList().quadCount(), 2u);  // the cover and its panel
  EXPECT_EQ(backend.Draw(UISystem::drawList(), UISystem::background), 1);
  const SDL_Color middle = Pixel(270, 480);
  EXPECT_EQ(middle.b, 255);
  EXPECT_EQ(middle.r, 0);
  // Not quite opaque, a picture instead of a plain colour, a mask that hides its own picture:
  // the canvas below shows through or may, so it is drawn.
  fill->color = Color(0, 0, 1, 0.99f);
  EXPECT_EQ(UISystem::BuildDrawList().quadCount(), 3u);
  fill->color = Color(0, 0, 1, 1);
  fill->type = Image::Type::Filled;
  EXPECT_EQ(UISystem::BuildDrawList().quadCount(), 3u);
  fill->type = Image::Type::Simple;
  fill->enabled = false;
  EXPECT_EQ(UISystem::BuildDrawList().quadCount(), 2u);  // the red and the green panels
  fill->enabled = true;
  cover->SetActive(false);
  EXPECT_EQ(UISystem::BuildDrawList().quadCount(), 1u);
}

}  // namespace
