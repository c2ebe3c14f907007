#include <gtest/gtest.h>

#include "engine/ads/InHouseAdView.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UITestKit.h"

using namespace engine;

using AdViews = UITest;

TEST_F(AdViews, ShownViewsDrawAboveTheScreensAndReportClicks) {
  GameObject* screen = Canvas(0, {1080, 1920});
  Image* full = Panel(screen, "Screen", {0, 0}, {0, 0}, Color(0, 0, 1, 1));
  full->transform().set_anchorMin({0, 0});
  full->transform().set_anchorMax({1, 1});
  auto* icon = eventSystem->AddComponent<InHouseIconView>();
  auto* banner = eventSystem->AddComponent<InHouseBannerView>();
  int iconClicks = 0, bannerClicks = 0;
  icon->onClick += [&] { ++iconClicks; };
  banner->onClick += [&] { ++bannerClicks; };
  Frames(1);
  EXPECT_FALSE(icon->isShown());
  // Hidden: the banner's place at the bottom shows the screen, and a tap there reports nothing.
  const Vec2 bannerAt{270, 940};
  EXPECT_EQ(Pixel(270, 940).b, 255);
  Tap(bannerAt);
  EXPECT_EQ(bannerClicks, 0);

  banner->Show();
  icon->Show();
  icon->Show();  // idempotent
  Frames(1);
  EXPECT_TRUE(banner->isShown());
  EXPECT_NE(Pixel(270, 940).b, 255);
  Tap(bannerAt);
  EXPECT_EQ(bannerClicks, 1);
  Tap(CenterOf(icon->root()->transform().GetChild(0)->gameObject()));
  EXPECT_EQ(iconClicks, 1);
  EXPECT_EQ(bannerClicks, 1);
  // Above a screen canvas of a higher order than the screens use.
  screen->GetComponent<engine::Canvas>()->sortOrder = 30;
  Tap(bannerAt);
  EXPECT_EQ(bannerClicks, 2);
  banner->Hide();
  Tap(bannerAt);
  EXPECT_EQ(bannerClicks, 2);
  banner->Show();
  ASSERT_TRUE(UISystem::Screenshot(std::string(JEWELKIN_BINARY_DIR) + "/ad_views.png"));
  // The view's canvas goes with the view.
  Ref<GameObject> canvas = banner->root();
  GameObject::Destroy(eventSystem);
  Frames(1);
  EXPECT_FALSE(canvas);
}
