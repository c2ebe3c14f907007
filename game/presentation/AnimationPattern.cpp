/*
 * Builds the shared keyframe tables and colour palettes during static initialisation, using small
 * helpers that each fill one Frame. AnimationManager divides the caller's duration evenly among a
 * table's entries, so adding or removing an entry changes the tempo of all the others. Motion that
 * has to add to wherever the element stands is marked Relative.
 */
#include "game/presentation/AnimationPattern.h"

namespace jewelkin {
namespace {

using engine::Vec3;
using S = AnimationStyle;

Frame Scale(Vec3 v) {
  Frame f;
  f.set_scale(v);
  return f;
}

Frame Rotation(Vec3 v) {
  Frame f;
  f.set_rotation(v);
  return f;
}

Frame Position(Vec3 v, AnimationStyle style = S::Relative) {
  Frame f;
  f.set_position(v);
  f.position_style = style;
  return f;
}

// Three jolts along one axis, then back to the parent's origin exactly, however far the jolts
// overshot.
FrameTable Sway(bool vertical, float reach = 1) {
  auto along = [vertical, reach](float d) {
    return vertical ? Vec3{0, d * reach, 0} : Vec3{d * reach, 0, 0};
  };
  // Starting at the origin with reach 1, the element passes through about 20, -30 and 20 before
  // returning to 0; with reach 0.2 it is 4, -6 and 4.
  return MakeFrameTable({Position(along(20)), Position(along(-50)), Position(along(50)),
                         Position({0, 0, 0}, S::Absolute)});
}

// A relative half turn about z while the scale goes to `scale`.
Frame BigBangStep(Vec3 scale) {
  Frame f = Scale(scale);
  f.set_rotation({0, 0, 180});
  f.rotation_style = S::Relative;
  return f;
}

Frame RelativeTurn(Vec3 v) {
  Frame f;
  f.set_rotation(v);
  f.rotation_style = S::Relative;
  return f;
}

}  // namespace

const FrameTable AnimationPattern::frames_Revert = MakeFrameTable({Scale({1, 1, 1})});
const FrameTable AnimationPattern::frames_Flip =
    MakeFrameTable({Rotation({0, 180, 0}), Rotation({0, 0, 0})});
const FrameTable AnimationPattern::frames_Heartbeat =
    MakeFrameTable({Scale({1.3f, 1.3f, 1.3f}), Scale({1, 1, 1})});
const FrameTable AnimationPattern::frames_CloseDialog =
    MakeFrameTable({Scale({1.2f, 1.2f, 1}), Scale({0, 0, 0})});
const FrameTable AnimationPattern::frames_OpenDialog =
    MakeFrameTable({Scale({1.2f, 1.2f, 1}), Scale({1, 1, 1})});
const FrameTable AnimationPattern::frames_CloseVertical = MakeFrameTable({Scale({1, 0, 1})});
const FrameTable AnimationPattern::frames_CloseHorizontal = MakeFrameTable({Scale({0, 1, 1})});
const FrameTable AnimationPattern::frames_SwayHorizontal = Sway(false);
const FrameTable AnimationPattern::frames_SwayVertical = Sway(true);
const FrameTable AnimationPattern::frames_SwayHorizontalGentle = Sway(false, 0.2f);
const FrameTable AnimationPattern::frames_SwayVerticalGentle = Sway(true, 0.2f);
// The three relative half turns add up to 540 degrees over one pass.
const FrameTable AnimationPattern::frames_BigBang =
    MakeFrameTable({BigBangStep({1, 1, 1}), BigBangStep({1, 1, 1}), BigBangStep({0, 0, 0})});
// Keeps three entries like frames_BigBang, because the manager swaps the tables without changing
// the duration: each keyframe still takes a third of the pass.
const FrameTable AnimationPattern::frames_Glow =
    MakeFrameTable({Scale({1, 1, 1}), Scale({1, 1, 1}), Scale({0, 0, 0})});
const FrameTable AnimationPattern::frames_DamageText = MakeFrameTable({Position({0, 100, 0})});
// Being relative, the turn has no final snap, so a pass can end up to one frame's worth beyond 360
// degrees.
const FrameTable AnimationPattern::frames_RotateClockwise =
    MakeFrameTable({RelativeTurn({0, 0, 360})});
const FrameTable AnimationPattern::frames_Expand =
    MakeFrameTable({Scale({1.4f, 1.4f, 1.4f}), Scale({1.2f, 1.2f, 1.2f}), Scale({1.4f, 1.4f, 1.4f}),
                    Scale({1, 1, 1})});
const FrameTable AnimationPattern::frames_Shrink =
    MakeFrameTable({Scale({0.6f, 0.6f, 0.6f}), Scale({0.8f, 0.8f, 0.8f}), Scale({0.6f, 0.6f, 0.6f}),
                    Scale({1, 1, 1})});

// Each colour takes half a pass, and the graphic is left white and opaque at the end. Reduced
// flashing lifts the black to 0.6 grey.
const ColorTable AnimationPattern::colors_Flash =
    MakeColorTable({engine::Color(0, 0, 0, 1), engine::Color(1, 1, 1, 1)});
const ColorTable AnimationPattern::colors_FeebleFlash =
    MakeColorTable({engine::Color(0.7f, 0.7f, 0.7f, 1), engine::Color(1, 1, 1, 1)});

}  // namespace jewelkin
