#include "game/presentation/AnimationManager.h"

#include <cstdlib>
#include <exception>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Time.h"

namespace jewelkin {
namespace {

using engine::Color;
using engine::Vec3;

// Component-wise division, as the rates are defined (not a multiplication by 1 / d, which
// rounds differently).
Vec3 Div(Vec3 v, float d) { return {v.x / d, v.y / d, v.z / d}; }

Color Add(Color c, Color rate, float dt) {
  return {c.r + rate.r * dt, c.g + rate.g * dt, c.b + rate.b * dt, c.a + rate.a * dt};
}
Color RateTo(Color target, Color current, float d) {
  return {(target.r - current.r) / d, (target.g - current.g) / d, (target.b - current.b) / d,
          (target.a - current.a) / d};
}

// Runs a routine's completion action once. The action is moved out first: it may stop this very
// routine (StopAllAnimations from a completion) and must not be destroyed while it runs.
void Complete(Action& action) {
  if (!action) return;
  Action run = std::move(action);
  action = nullptr;
  run();
}

// One component of a keyframe: its working target and rate, and how it is read and written.
struct Channel {
  Vec3 target{0, 0, 0};
  Vec3 rate{0, 0, 0};
};

Vec3 Read(const engine::RectTransform& t, int component) {
  switch (component) {
    case 0: return t.localScale();
    case 1: return t.localPosition();
    default: return t.localEulerAngles();
  }
}
void Write(engine::RectTransform& t, int component, Vec3 v) {
  switch (component) {
    case 0: t.set_localScale(v); break;
    case 1: t.set_localPosition(v); break;
    default: t.set_localEulerAngles(v); break;
  }
}

}  // namespace

// Set when the program exits: the managers that are static fields are destroyed after the
// engine's own state, and must not touch it then. Registered once the engine has made a host,
// so it runs before the engine's state goes away and after every manager built earlier.
static bool g_engine_gone = false;

AnimationManager::AnimationManager() = default;

AnimationManager::~AnimationManager() {
  if (!g_engine_gone && actor_) engine::GameObject::Destroy(actor_->gameObject());
}

Actor& AnimationManager::actor() {
  if (!actor_) {
    engine::GameObject* host = engine::GameObject::Create("AnimationManager");
    actor_ = host->AddComponent<Actor>();
    static const bool registered = [] {
      std::atexit([] { g_engine_gone = true; });
      return true;
    }();
    (void)registered;
  }
  return *actor_;
}

void AnimationManager::Animation(engine::RectTransform* transform, FrameTable frames,
                                 float seconds, int32_t repeat_count, Action action_PostProcess) {
  if (!frames || frames->empty()) return;
  actor().StartRoutine(_Animation(engine::Ref<engine::RectTransform>(transform), std::move(frames),
                                  seconds, repeat_count, std::move(action_PostProcess), 0.f));
}

void AnimationManager::AnimationLoopWithRandomInterval(engine::RectTransform* transform,
                                                       FrameTable frames, float seconds,
                                                       float interval) {
  if (!frames || frames->empty()) return;
  actor().StartRoutine(_Animation(engine::Ref<engine::RectTransform>(transform), std::move(frames),
                                  seconds, -1, nullptr, interval));
}

void AnimationManager::AlphaAnimation(GraphicColor graphic, float target_alpha, float seconds,
                                      Action action_PostProcess) {
  actor().StartRoutine(
      _AlphaAnimation(std::move(graphic), target_alpha, seconds, std::move(action_PostProcess)));
}

void AnimationManager::PaletteAnimation(GraphicColor graphic, ColorTable colors, float seconds,
                                        int32_t repeat_count, Action action_PostProcess) {
  if (!colors || colors->empty()) return;
  actor().StartRoutine(_PaletteAnimation(std::move(graphic), std::move(colors), seconds,
                                         repeat_count, std::move(action_PostProcess)));
}

void AnimationManager::StopAllAnimations() {
  if (actor_) actor_->StopAllRoutines();
}

engine::Routine AnimationManager::_Animation(engine::Ref<engine::RectTransform> transform,
                                             FrameTable frames, float seconds,
                                             int32_t repeat_count, Action action_PostProcess,
                                             float max_interval) {
  try {
    Channel channels[3];  // scale, position, rotation
    const float d = seconds / static_cast<float>(frames->size());
    // A keyframe of no duration cannot be spread over time: it applies its whole offset on its
    // one frame instead of an infinite rate.
    const bool instant = !(d > 0);
    for (bool first_pass = true;; first_pass = false) {
      for (size_t i = 0; i < frames->size(); ++i) {
        bool waited = false;
        if (max_interval > 0) {
          co_await engine::Seconds{engine::Random::Range(0.f, max_interval)};
          waited = true;
        }
        if (!transform) {
          // Ends as at a step, never inside the call that started it: a caller's later steps
          // run before its continuation.
          if (!waited && i == 0 && first_pass) co_await engine::NextFrame{};
          Complete(action_PostProcess);
          co_return;
        }
        // Copied: the table's owner may change it between keyframes (an attack doubles its own
        // lunge for the knock-back); this keyframe plays as it was set up.
        const Frame frame = (*frames)[i];
        const AnimationStyle styles[3] = {frame.scale_style, frame.position_style,
                                          frame.rotation_style};
        const Vec3 vectors[3] = {frame.scale(), frame.position(), frame.rotation()};
        float elapsed = 0;
        for (int c = 0; c < 3; ++c) {
          if (styles[c] == AnimationStyle::Relative) {
            channels[c].rate = instant ? Vec3{0, 0, 0} : Div(vectors[c], d);
          } else if (styles[c] == AnimationStyle::Absolute) {
            channels[c].target = vectors[c];
            channels[c].rate =
                instant ? Vec3{0, 0, 0} : Div(vectors[c] - Read(*transform, c), d);
          }
        }
        do {
          co_await engine::NextFrame{};
          if (!transform) {
            Complete(action_PostProcess);
            co_return;
          }
          const float dt = engine::Time::deltaTime();
          elapsed += dt;
          engine::RectTransform& t = *transform;
          for (int c = 0; c < 3; ++c) {
            if (styles[c] == AnimationStyle::None) continue;
            if (instant && styles[c] == AnimationStyle::Relative) {
              Write(t, c, Read(t, c) + vectors[c]);
            } else {
              Write(t, c, Read(t, c) + channels[c].rate * dt);
            }
          }
        } while (!instant && elapsed < d);
        for (int c = 0; c < 3; ++c) {
          if (styles[c] == AnimationStyle::Absolute) Write(*transform, c, channels[c].target);
        }
      }
      // 0 becomes -1 here and never reaches 0 again: like any negative count, it loops forever.
      if (repeat_count >= 0 && --repeat_count == 0) break;
    }
    Complete(action_PostProcess);
  } catch (...) {
    Complete(action_PostProcess);
    throw;
  }
}

engine::Routine AnimationManager::_AlphaAnimation(GraphicColor graphic, float target_alpha,
                                                  float seconds, Action action_PostProcess) {
  try {
    // A graphic already gone fails at the first frame, not inside the call that started it.
    if (!graphic) co_await engine::NextFrame{};
    Color c = graphic.color();
    float elapsed = 0;
    const float difference = target_alpha - c.a;
    do {
      co_await engine::NextFrame{};
      const float dt = engine::Time::deltaTime();
      // A fade of no duration goes straight to its target rather than through an infinite step.
      if (seconds > 0) c.a += dt * difference / seconds;
      elapsed += dt;
      graphic.set_color(c);
    } while (elapsed < seconds);
    c.a = target_alpha;
    graphic.set_color(c);
    Complete(action_PostProcess);
  } catch (...) {
    Complete(action_PostProcess);
    throw;
  }
}

engine::Routine AnimationManager::_PaletteAnimation(GraphicColor graphic, ColorTable colors,
                                                    float seconds, int32_t repeat_count,
                                                    Action action_PostProcess) {
  try {
    if (!graphic) co_await engine::NextFrame{};
    const float d = seconds / static_cast<float>(colors->size());
    for (;;) {
      for (size_t i = 0; i < colors->size(); ++i) {
        const Color target = (*colors)[i];
        float elapsed = 0;
        const Color rate = d > 0 ? RateTo(target, graphic.color(), d) : Color(0, 0, 0, 0);
        do {
          co_await engine::NextFrame{};
          const float dt = engine::Time::deltaTime();
          elapsed += dt;
          graphic.set_color(Add(graphic.color(), rate, dt));
        } while (elapsed < d);
        graphic.set_color(target);
      }
      if (repeat_count >= 0 && --repeat_count == 0) break;
    }
    Complete(action_PostProcess);
  } catch (...) {
    Complete(action_PostProcess);
    throw;
  }
}

}  // namespace jewelkin
