#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/routine/Routine.h"
#include "game/presentation/Actor.h"
#include "game/presentation/Frame.h"
#include "game/presentation/GraphicColor.h"

namespace jewelkin {

using Action = std::function<void()>;

// Plays keyframe tables, fades and palettes on UI elements as timed routines hosted on one Actor
// of its own, so that StopAllAnimations ends exactly this manager's routines. Every operation
// returns at once; its completion action runs when the routine ends by itself, when a keyframe
// routine finds its element destroyed, or when an error ends the routine.
class AnimationManager {
 public:
  AnimationManager();
  // Stops the routines still running: their completion actions belong to the owner, which is
  // going away.
  ~AnimationManager();
  AnimationManager(const AnimationManager&) = delete;
  AnimationManager& operator=(const AnimationManager&) = delete;

  // The host of this manager's routines. It is made on first use when the manager was built
  // before the engine ran (the managers that are static fields), and made anew if the engine
  // destroyed it (its scene was unloaded), so the manager can always start routines.
  Actor& actor();

  // One pass over `frames` takes `seconds`; repeat_count 1 is one pass, N is N passes, 0 or less
  // loops without end. A missing or empty table does nothing, not even the completion action.
  void Animation(engine::RectTransform* transform, FrameTable frames, float seconds,
                 int32_t repeat_count, Action action_PostProcess = nullptr);
  // Endless keyframe loop with a random pause of 0 to `interval` seconds before every keyframe.
  void AnimationLoopWithRandomInterval(engine::RectTransform* transform, FrameTable frames,
                                       float seconds, float interval);
  // Fades the graphic's alpha to target_alpha over `seconds`, keeping the red, green and blue it
  // had at the start.
  void AlphaAnimation(GraphicColor graphic, float target_alpha, float seconds,
                      Action action_PostProcess = nullptr);
  // Steps the graphic's colour through `colors`, one pass taking `seconds`; passes as for
  // keyframes. A missing or empty palette does nothing.
  void PaletteAnimation(GraphicColor graphic, ColorTable colors, float seconds,
                        int32_t repeat_count, Action action_PostProcess = nullptr);
  // Ends every routine of this manager where it stands: no further step, no final snap and no
  // completion action.
  void StopAllAnimations();

 private:
  static engine::Routine _Animation(engine::Ref<engine::RectTransform> transform,
                                    FrameTable frames, float seconds, int32_t repeat_count,
                                    Action action_PostProcess, float max_interval);
  static engine::Routine _AlphaAnimation(GraphicColor graphic, float target_alpha, float seconds,
                                         Action action_PostProcess);
  static engine::Routine _PaletteAnimation(GraphicColor graphic, ColorTable colors,
                                           float seconds, int32_t repeat_count,
                                           Action action_PostProcess);

  engine::Ref<Actor> actor_;
};

}  // namespace jewelkin
