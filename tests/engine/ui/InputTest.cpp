#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UITestKit.h"

using namespace engine;

namespace {

struct Clicks {
  int count = 0;
};

Button* MakeButton(GameObject* parent, const char* name, Vec2 pos, Clicks& clicks) {
  Image* img = UITest::Panel(parent, name, pos, {200, 100}, Color::White());
  auto* b = img->gameObject()->AddComponent<Button>();
  b->onClick.AddListener([&clicks] { ++clicks.count; });
  return b;
}

}  // namespace

using Input = UITest;

TEST_F(Input, ClickNeedsPressAndReleaseOverTheSameInteractableButton) {
  GameObject* c = Canvas();
  Clicks a, b;
  Button* ba = MakeButton(c, "A", {0, 200}, a);
  MakeButton(c, "B", {0, -200}, b);
  Frames(1);
  const Vec2 pa = CenterOf(ba->gameObject()), pb{270, 680};
  Tap(pa);
  EXPECT_EQ(a.count, 1);
  // Pressed tint while held.
  EventSystem::PointerDown(0, pa);
  Frames(1);
  EXPECT_TRUE(ba->isPressed());
  EXPECT_EQ(ba->targetGraphic->tint, ba->pressedColor);
  // Released over another button: neither fires.
  EventSystem::PointerUp(0, pb);
  Frames(1);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(ba->targetGraphic->tint, ba->normalColor);
  // Not interactable: no click, disabled tint.
  ba->interactable = false;
  Tap(pa);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(ba->targetGraphic->tint, ba->disabledColor);
  ba->interactable = true;
  // Covered by a raycast target drawn later: the cover takes the press.
  Image* cover = Panel(c, "Cover", {0, 0}, {540, 960}, Color(0, 0, 0, 0.5f));
  Tap(pa);
  EXPECT_EQ(a.count, 1);
  // A cover that is not a raycast target lets it through.
  cover->raycastTarget = false;
  Tap(pa);
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(EventSystem::ClickTargetAt(pa), ba->gameObject());
}

TEST_F(Input, SwitchedOffEventSystemLetsNothingThrough) {
  GameObject* c = Canvas();
  Clicks a;
  Button* ba = MakeButton(c, "A", {0, 0}, a);
  auto* pe = ba->gameObject()->AddComponent<PointerEvents>();
  int downs = 0, ups = 0;
  pe->onDown.AddListener([&] { ++downs; });
  pe->onUp.AddListener([&] { ++ups; });
  Frames(1);
  const Vec2 p = CenterOf(ba->gameObject());
  Tap(p);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  // Switched off in the middle of a press: the press is let go without a click.
  EventSystem::PointerDown(0, p);
  EventSystem* es = EventSystem::current();
  ASSERT_NE(es, nullptr);
  es->enabled = false;
  EXPECT_EQ(ups, 2);
  EXPECT_FALSE(ba->isPressed());
  EXPECT_FALSE(EventSystem::PointerUp(0, p));
  Tap(p);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(downs, 2);
  es->enabled = true;
  Tap(p);
  EXPECT_EQ(a.count, 2);
}

TEST_F(Input, DragAndWheelScrollAViewWhoseMaskClipsHits) {
  GameObject* c = Canvas();
  GameObject* view = Box(c, "Scroll View", {0, 0}, {300, 300});
  view->AddComponent<Image>()->color = Color(0.2f, 0.2f, 0.2f, 1);
  view->AddComponent<Mask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = Box(view, "Content", {0, 0}, {300, 1000});
  content->transform().set_anchorMin({0, 1});
  content->transform().set_anchorMax({1, 1});
  content->transform().set_pivot({0.5f, 1});
  content->transform().set_sizeDelta({0, 1000});
  scroll->content = &content->transform();
  scroll->inertia = false;
  Clicks first, far;
  Button* top = MakeButton(content, "Top", {0, 0}, first);
  top->transform().set_anchorMin({0.5f, 1});
  top->transform().set_anchorMax({0.5f, 1});
  top->transform().set_anchoredPosition({0, -60});
  Button* bottom = MakeButton(content, "Far", {0, 0}, far);
  bottom->transform().set_anchorMin({0.5f, 1});
  bottom->transform().set_anchorMax({0.5f, 1});
  bottom->transform().set_anchoredPosition({0, -900});
  Frames(1);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);
  // The far button is below the viewport: clipped away, a tap there reaches nothing of it.
  const Vec2 farAt = CenterOf(bottom->gameObject());
  EXPECT_GT(farAt.y, 480 + 150);
  Tap(farAt);
  EXPECT_EQ(far.count, 0);

  // Drag up by 200 pixels starting on the top button: the content follows, no click.
  const Vec2 start = CenterOf(top->gameObject());
  EventSystem::PointerDown(0, start);
  for (int k = 1; k <= 10; ++k) {
    EventSystem::PointerMove(0, start - Vec2{0, 20.f * k});
    Frames(1);
  }
  EventSystem::PointerUp(0, start - Vec2{0, 200});
  Frames(1);
  EXPECT_EQ(first.count, 0);
  EXPECT_NEAR(content->transform().anchoredPosition().y, 200, 0.5f);
  // Dragging past the end stops there.
  EventSystem::PointerDown(0, {270, 400});
  for (int k = 1; k <= 20; ++k) EventSystem::PointerMove(0, Vec2{270, 400.f - 60 * k});
  EventSystem::PointerUp(0, {270, -800});
  Frames(1);
  EXPECT_NEAR(content->transform().anchoredPosition().y, 700, 0.5f);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.f);
  // Now the far button is inside and clickable.
  Tap(CenterOf(bottom->gameObject()));
  EXPECT_EQ(far.count, 1);
  // Wheel towards the user scrolls down, away scrolls up, clamped at the top.
  EventSystem::Wheel({270, 480}, {0, 2});
  EXPECT_NEAR(content->transform().anchoredPosition().y, 700 - 2 * scroll->scrollSensitivity, 0.5f);
  EventSystem::Wheel({270, 480}, {0, 100});
  EXPECT_NEAR(content->transform().anchoredPosition().y, 0, 0.5f);
  scroll->set_verticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->transform().anchoredPosition().y, 350, 0.5f);
}
