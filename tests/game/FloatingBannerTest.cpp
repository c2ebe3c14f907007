#include "game/presentation/FloatingBanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace jewelkin::testing {
namespace {

TEST(FloatingBannerTest, TheTallestFreeStretchIsFoundAmongOverlappingAndOutlyingSpans) {
  struct Case {
    const char* name;
    std::vector<BannerSpan> taken;
    BannerSpan free;
  };
  const BannerSpan area{0, 100};
  const Case cases[] = {
      {"nothing taken", {}, {0, 100}},
      {"the lower stretch taller", {{60, 70}}, {0, 60}},
      {"overlapping spans merge", {{10, 40}, {30, 55}, {80, 90}}, {55, 80}},
      {"unsorted, a span inside another", {{70, 95}, {20, 30}, {22, 25}}, {30, 70}},
      {"of two as tall the upper", {{45, 55}}, {55, 100}},
      {"spans past the area clip to it", {{-50, 10}, {90, 300}}, {10, 90}},
      {"all taken: nothing, at the middle", {{-1, 50}, {50, 101}}, {50, 50}},
  };
  for (const Case& c : cases) {
    std::vector<BannerSpan> taken = c.taken;
    EXPECT_EQ(TallestFreeSpan(area, taken), c.free) << c.name;
  }
}

TEST(FloatingBannerTest, ThePathRisesInsideItsStretchAndShrinksTheInkOnlyToTheFloor) {
  // Room to rise the whole way: centred in the stretch less its gaps.
  BannerPath p = PlanBanner({0, 300}, 60, 100, 0.5f);
  EXPECT_EQ(p.scale, 1.f);
  EXPECT_FLOAT_EQ(p.end - p.start, 100);
  EXPECT_FLOAT_EQ(p.start - 0, 300 - (p.end + 60));  // as much room below as above
  // Less room: it rises by what is left above its ink.
  p = PlanBanner({0, 100}, 60, 100, 0.5f);
  EXPECT_EQ(p.scale, 1.f);
  EXPECT_GE(p.start, 0.f);
  EXPECT_LE(p.end + 60, 100.f);
  EXPECT_GT(p.end, p.start);
  // Lower than the ink: drawn smaller to fit, never under the floor, and then still.
  p = PlanBanner({0, 50}, 60, 100, 0.5f);
  EXPECT_LT(p.scale, 1.f);
  EXPECT_GE(p.scale, 0.5f);
  EXPECT_LE(p.end + 60 * p.scale, 50.f);
  p = PlanBanner({0, 10}, 60, 100, 0.5f);
  EXPECT_EQ(p.scale, 0.5f);
  EXPECT_EQ(p.start, p.end);
}

}  // namespace
}  // namespace jewelkin::testing
