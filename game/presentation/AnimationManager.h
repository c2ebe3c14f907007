#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/animation/InlineAction.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/routine/Routine.h"
#include "game/presentation/Actor.h"
#include "game/presentation/Frame.h"
#include "game/presentation/GraphicColor.h"

namespace jewelkin {

using Action = std::function<void()>;

// An animation's completion, kept inside the animation's record: a completion bound to its owner
// (engine::Bind) with a few captured values starts, moves and runs without a heap allocation, so
// a fight that starts animations every frame allocates nothing for them. A capture larger than
// this is refused when it is compiled. Anything callable converts, a std::function (Action) too.
using Completion = engine::InlineAction<80>;

// One-keyframe tables for the moves made anew each time (a drift home, a lunge, a push, a slide
// to a place). Each comes from a store of tables and goes back to it by itself once nothing
// holds it any more (the animation that played it has ended and its completion has let go), so
// a fight's moves allocate nothing once ReserveKeyframeTables made enough of them at its load.
// The table is the caller's to change while it holds it (an attack doubles its own lunge for the
// knock-back); the store grows by one when every table is in use.
std::shared_ptr<std::vector<Frame>> OneKeyframeTable(const Frame& frame);
// Makes the store hold at least `count` tables.
void ReserveKeyframeTables(size_t count);

// Plays keyframe tables, fades and palettes on UI elements, hosted on one Actor of its own so
// that StopAllAnimations ends exactly this manager's animations. Every operation returns at
// once; the animation advances once per displayed frame by the engine's frame time, and its
// completion action runs when it ends by itself, when a keyframe animation finds its element
// destroyed, or when an error ends it (the error is logged). A completion never runs inside the
// call that started the animation, and may itself start or stop animations.
//
// Each running animation behaves as its own timed routine would; for speed they are records that
// one routine on the actor steps every frame, so a step touches a few contiguous bytes and
// allocates nothing.
class AnimationManager {
 public:
  AnimationManager();
  // Stops the animations still running: their completion actions belong to the owner, which is
  // going away.
  ~AnimationManager();
  AnimationManager(const AnimationManager&) = delete;
  AnimationManager& operator=(const AnimationManager&) = delete;

  // The host of this manager's routine, in the run-long scene. It is made on first use (managers
  // that are static fields are built before the engine runs), and made anew if the engine
  // destroyed it, which also ended every animation it ran.
  Actor& actor();

  // One pass over `frames` takes `seconds`; repeat_count 1 is one pass, N is N passes, 0 or less
  // loops without end. A missing or empty table does nothing, not even the completion action.
  // A missing element counts as a destroyed one.
  void Animation(engine::RectTransform* transform, FrameTable frames, float seconds,
                 int32_t repeat_count, Completion action_PostProcess = nullptr);
  // Endless keyframe loop with a random pause of 0 to `interval` seconds before every keyframe.
  void AnimationLoopWithRandomInterval(engine::RectTransform* transform, FrameTable frames,
                                       float seconds, float interval);
  // Fades the graphic's alpha to target_alpha over `seconds`, keeping the red, green and blue it
  // had at the start.
  void AlphaAnimation(GraphicColor graphic, float target_alpha, float seconds,
                      Completion action_PostProcess = nullptr);
  // Steps the graphic's colour through `colors`, one pass taking `seconds`; passes as for
  // keyframes. A missing or empty palette does nothing.
  void PaletteAnimation(GraphicColor graphic, ColorTable colors, float seconds,
                        int32_t repeat_count, Completion action_PostProcess = nullptr);
  // Ends every animation of this manager where it stands: no further step, no final snap and no
  // completion action.
  void StopAllAnimations();
  // The same for the keyframe animations of one element only.
  void StopAnimationsOf(const engine::RectTransform* transform);

  // Animations started and not yet ended.
  size_t running() const;

  // Makes room for `count` animations of each kind running at once, so that starting them (in a
  // fight's frames) does not grow the manager's lists.
  void Reserve(size_t count);

  struct Runner;  // the animations in play (internal)

 private:
  void Animation1(engine::RectTransform* transform, FrameTable frames, float seconds,
                  int32_t repeat_count, Completion action_PostProcess, float max_interval);
  Runner& runner();

  std::shared_ptr<Runner> runner_;
  engine::Ref<Actor> actor_;
  engine::RoutineId routine_ = 0;
};

}  // namespace jewelkin
