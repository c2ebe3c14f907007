/*
 * Checks how a Frame pairs each component with a style, and pins the contents of the shared
 * animation tables and colour palettes. The Frame test writes components before and after choosing
 * styles by hand. The table test compares each listed table, keyframe by keyframe, with expected
 * rows written in a one-letter shorthand, so a deliberate change to one of those tables has to be
 * repeated here.
 */
#include <gtest/gtest.h>

#include "game/presentation/AnimationPattern.h"
#include "game/presentation/Frame.h"

namespace jewelkin {
namespace {

using engine::Color;
using engine::Vec3;
using S = AnimationStyle;

TEST(Frame, WritingAComponentGivesItsUsualStyleOnlyWhenItHasNone) {
  Frame f;
  EXPECT_EQ(f.scale_style, S::None);
  EXPECT_EQ(f.position_style, S::None);
  EXPECT_EQ(f.rotation_style, S::None);
  // An untouched scale reads as zero, not one, so the style has to tell whether the vector means
  // anything.
  EXPECT_EQ(f.scale(), Vec3(0, 0, 0));

  // The first write to each component picks its default style, and the defaults differ: position
  // becomes Relative, scale and rotation Absolute.
  f.set_position({1, 2, 3});
  f.set_scale({4, 5, 6});
  f.set_rotation({7, 8, 9});
  EXPECT_EQ(f.position_style, S::Relative);
  EXPECT_EQ(f.scale_style, S::Absolute);
  EXPECT_EQ(f.rotation_style, S::Absolute);
  EXPECT_EQ(f.position(), Vec3(1, 2, 3));
  EXPECT_EQ(f.scale(), Vec3(4, 5, 6));
  EXPECT_EQ(f.rotation(), Vec3(7, 8, 9));

  // A style chosen by the table builder survives later writes (the knock-back doubles a relative
  // lunge in place; an absolute position stays absolute).
  f.position_style = S::Absolute;
  // Each style is set to the opposite of its default, so a setter that applied the default again
  // would show up below.
  f.rotation_style = S::Relative;
  f.scale_style = S::Relative;
  f.set_position({2, 4, 6});
  f.set_rotation({0, 0, 1});
  f.set_scale({1, 1, 1});
  EXPECT_EQ(f.position_style, S::Absolute);
  EXPECT_EQ(f.rotation_style, S::Relative);
  EXPECT_EQ(f.scale_style, S::Relative);
  EXPECT_EQ(f.position(), Vec3(2, 4, 6));
}

// One keyframe as the tables describe it: each component's style and vector (None = not listed).
struct Key {
  S scale_style;
  Vec3 scale;
  S position_style;
  Vec3 position;
  S rotation_style;
  Vec3 rotation;
};
// Shorthand for the rows below. A row lists scale, position and rotation in Key's order, each as a
// style followed by a vector: {A, I, N, O, N, O} sets the scale to one absolutely and leaves
// position and rotation alone.
constexpr S N = S::None, R = S::Relative, A = S::Absolute;
constexpr Vec3 O{0, 0, 0}, I{1, 1, 1};

// Holds the table's address, so the table itself is looked at only when the loop reaches its case.
struct TableCase {
  const char* name;
  const FrameTable* table;
  std::vector<Key> keys;
};

// Row order is playing order: Heartbeat grows to 1.3 and then returns to 1, and Flip turns to 180
// degrees about y before going back to 0.
TEST(AnimationPattern, EveryTableHasItsKeyframesInOrder) {
  const std::vector<TableCase> cases = {
      {"Revert", &AnimationPattern::frames_Revert, {{A, I, N, O, N, O}}},
      {"Flip", &AnimationPattern::frames_Flip, {{N, O, N, O, A, {0, 180, 0}}, {N, O, N, O, A, O}}},
      {"Heartbeat",
       &AnimationPattern::frames_Heartbeat,
       {{A, {1.3f, 1.3f, 1.3f}, N, O, N, O}, {A, I, N, O, N, O}}},
      {"CloseDialog",
       &AnimationPattern::frames_CloseDialog,
       {{A, {1.2f, 1.2f, 1}, N, O, N, O}, {A, O, N, O, N, O}}},
      {"OpenDialog",
       &AnimationPattern::frames_OpenDialog,
       {{A, {1.2f, 1.2f, 1}, N, O, N, O}, {A, I, N, O, N, O}}},
      {"CloseVertical", &AnimationPattern::frames_CloseVertical, {{A, {1, 0, 1}, N, O, N, O}}},
      {"CloseHorizontal", &AnimationPattern::frames_CloseHorizontal, {{A, {0, 1, 1}, N, O, N, O}}},
      {"SwayHorizontal",
       &AnimationPattern::frames_SwayHorizontal,
       {{N, O, R, {20, 0, 0}, N, O},
        {N, O, R, {-50, 0, 0}, N, O},
        {N, O, R, {50, 0, 0}, N, O},
        {N, O, A, O, N, O}}},
      {"SwayVertical",
       &AnimationPattern::frames_SwayVertical,
       {{N, O, R, {0, 20, 0}, N, O},
        {N, O, R, {0, -50, 0}, N, O},
        {N, O, R, {0, 50, 0}, N, O},
        {N, O, A, O, N, O}}},
      {"BigBang",
       &AnimationPattern::frames_BigBang,
       {{A, I, N, O, R, {0, 0, 180}}, {A, I, N, O, R, {0, 0, 180}}, {A, O, N, O, R, {0, 0, 180}}}},
      {"DamageText", &AnimationPattern::frames_DamageText, {{N, O, R, {0, 100, 0}, N, O}}},
      {"RotateClockwise",
       &AnimationPattern::frames_RotateClockwise,
       {{N, O, N, O, R, {0, 0, 360}}}},
      {"Expand",
       &AnimationPattern::frames_Expand,
       {{A, {1.4f, 1.4f, 1.4f}, N, O, N, O},
        {A, {1.2f, 1.2f, 1.2f}, N, O, N, O},
        {A, {1.4f, 1.4f, 1.4f}, N, O, N, O},
        {A, I, N, O, N, O}}},
      {"Shrink",
       &AnimationPattern::frames_Shrink,
       {{A, {0.6f, 0.6f, 0.6f}, N, O, N, O},
        {A, {0.8f, 0.8f, 0.8f}, N, O, N, O},
        {A, {0.6f, 0.6f, 0.6f}, N, O, N, O},
        {A, I, N, O, N, O}}},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An unset table has to stop the test here, since the next line dereferences it. A failed
    // ASSERT leaves the whole test, so the cases after it are not checked.
    ASSERT_TRUE(*c.table);
    const std::vector<Frame>& frames = **c.table;
    // Equal sizes are required before the loop below indexes keys by frame number.
    ASSERT_EQ(frames.size(), c.keys.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(i);
      const Key& k = c.keys[i];
      // Components marked N are compared as well: their style must be None and their vector zero,
      // so a stray write to an unlisted component fails.
      EXPECT_EQ(frames[i].scale_style, k.scale_style);
      EXPECT_EQ(frames[i].position_style, k.position_style);
      EXPECT_EQ(frames[i].rotation_style, k.rotation_style);
      // Exact float equality: the constants are the single-precision values of the decimals.
      EXPECT_EQ(frames[i].scale(), k.scale);
      EXPECT_EQ(frames[i].position(), k.position);
      EXPECT_EQ(frames[i].rotation(), k.rotation);
    }
  }
}

// Both palettes hold two colours, a darker one and then white, with alpha 1 throughout. Ending on
// opaque white matters if the colour is used as a tint, because white leaves the picture
// unchanged.
TEST(AnimationPattern, PalettesGoToTheirColourAndBackToOpaqueWhite) {
  // The palettes are dereferenced below, so an unset one must end the test first.
  ASSERT_TRUE(AnimationPattern::colors_Flash);
  ASSERT_TRUE(AnimationPattern::colors_FeebleFlash);
  // Comparing whole vectors checks the number of colours and their order along with the values.
  EXPECT_EQ(*AnimationPattern::colors_Flash,
            (std::vector<Color>{Color(0, 0, 0, 1), Color(1, 1, 1, 1)}));
  EXPECT_EQ(*AnimationPattern::colors_FeebleFlash,
            (std::vector<Color>{Color(0.7f, 0.7f, 0.7f, 1), Color(1, 1, 1, 1)}));
}

}  // namespace
}  // namespace jewelkin
