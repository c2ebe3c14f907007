#pragma once

#include "game/presentation/Frame.h"

namespace jewelkin {

// The shared keyframe tables and palettes: opening and closing of dialogs and panels, flips,
// shakes, pulses, flashes, the rise of damage numbers and the growing and shrinking of battle
// panels. Built once before main() and never changed; callers pass them to AnimationManager with a
// duration and repeat count of their own. (Read them at run time, not from other static
// initialisers.)
struct AnimationPattern {
  static const FrameTable frames_Revert;
  static const FrameTable frames_Flip;
  static const FrameTable frames_Heartbeat;
  static const FrameTable frames_CloseDialog;
  static const FrameTable frames_OpenDialog;
  static const FrameTable frames_CloseVertical;
  static const FrameTable frames_CloseHorizontal;
  static const FrameTable frames_SwayHorizontal;
  static const FrameTable frames_SwayVertical;
  // The same jolts a fifth as far, for reduced flashing.
  static const FrameTable frames_SwayHorizontalGentle;
  static const FrameTable frames_SwayVerticalGentle;
  static const FrameTable frames_BigBang;
  // The same growth without the turns, for reduced flashing.
  static const FrameTable frames_Glow;
  static const FrameTable frames_DamageText;
  static const FrameTable frames_RotateClockwise;
  static const FrameTable frames_Expand;
  static const FrameTable frames_Shrink;

  static const ColorTable colors_Flash;
  static const ColorTable colors_FeebleFlash;
};

}  // namespace jewelkin
