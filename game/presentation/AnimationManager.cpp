#include "game/presentation/AnimationManager.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Time.h"
#include "engine/routine/Scheduler.h"

namespace jewelkin {
namespace animation_detail {

using engine::Color;
using engine::Vec3;

// Where an animation stands. `Ending` finishes it at its next step: an element already gone
// when it started, or a graphic that could not be read (the error is reported then).
enum class Phase : uint8_t { Pausing, Stepping, Ending, Done };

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

// Components in their stepping order: scale, position, rotation.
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

// One keyframe animation. The fields read every frame come first.
struct Keyframes {
  engine::Ref<engine::RectTransform> transform;
  // Addresses only prefetched ahead of the step (never read through): the element and the block
  // its handle tests. Stepping thousands of animations is bound by fetching these.
  const void* prefetch[2] = {nullptr, nullptr};
  Vec3 rate[3];
  float elapsed = 0;
  float d = 0;         // seconds per keyframe
  int64_t since = 0;   // the frame of its last step or start: it steps in later frames only
  AnimationStyle style[3] = {AnimationStyle::None, AnimationStyle::None, AnimationStyle::None};
  Phase phase = Phase::Stepping;
  bool instant = false;  // keyframes of no duration apply their whole offset in one frame
  Vec3 target[3];
  Vec3 offset[3];
  double pause_elapsed = 0, pause_seconds = 0;
  FrameTable frames;
  Action action;
  uint32_t index = 0;
  int32_t repeat_count = 1;
  float max_interval = 0;
};

struct AlphaFade {
  GraphicColor graphic;
  Color color;  // red, green and blue as found at the start
  float difference = 0, target = 0, seconds = 0, elapsed = 0;
  int64_t since = 0;
  Phase phase = Phase::Stepping;
  Action action;
};

struct PaletteFlash {
  GraphicColor graphic;
  Color rate;
  float d = 0, elapsed = 0;
  int64_t since = 0;
  Phase phase = Phase::Stepping;
  uint32_t index = 0;
  int32_t repeat_count = 1;
  ColorTable colors;
  Action action;
};

// The repeat rule of keyframes and palettes, after the last entry of a pass: true when the
// animation ends. 0 becomes -1 here and never reaches 0 again, looping like any negative count.
bool PassEnds(int32_t& repeat_count) { return repeat_count >= 0 && --repeat_count == 0; }

// Reads the keyframe's vectors and works out its rates from the element as it is now.
void SetUp(Keyframes& k) {
  const Frame& f = (*k.frames)[k.index];
  const AnimationStyle styles[3] = {f.scale_style, f.position_style, f.rotation_style};
  const Vec3 vectors[3] = {f.scale(), f.position(), f.rotation()};
  k.elapsed = 0;
  for (int c = 0; c < 3; ++c) {
    k.style[c] = styles[c];
    if (styles[c] == AnimationStyle::Relative) {
      k.offset[c] = vectors[c];
      k.rate[c] = k.instant ? Vec3{0, 0, 0} : Div(vectors[c], k.d);
    } else if (styles[c] == AnimationStyle::Absolute) {
      // Angles as the engine reports them, subtracted without any wrap-around.
      k.target[c] = vectors[c];
      k.rate[c] = k.instant ? Vec3{0, 0, 0} : Div(vectors[c] - Read(*k.transform, c), k.d);
    }
    // None: the rate keeps its old value and is not used.
  }
  k.phase = Phase::Stepping;
}

// Starts keyframe k.index: after a random pause when the animation has one, else at once.
void BeginKeyframe(Keyframes& k) {
  if (k.max_interval > 0) {
    k.pause_seconds = engine::Random::Range(0.f, k.max_interval);
    k.pause_elapsed = 0;
    k.phase = Phase::Pausing;
  } else if (!k.transform) {
    k.phase = Phase::Ending;
  } else {
    SetUp(k);
  }
}

// One displayed frame of a keyframe animation; true when it has ended.
bool Step(Keyframes& k, float dt) {
  switch (k.phase) {
    case Phase::Pausing:
      // The pause ends on the first frame at which the frame times since it began reach it.
      k.pause_elapsed += dt;
      if (k.pause_elapsed < k.pause_seconds) return false;
      if (!k.transform) return true;
      SetUp(k);
      return false;  // steps from the next frame on
    case Phase::Stepping: {
      if (!k.transform) return true;  // destroyed: ends, with its completion
      engine::RectTransform& t = *k.transform;
      k.elapsed += dt;
      // Read afresh every frame, so changes made by others in the meantime are kept.
      for (int c = 0; c < 3; ++c) {
        if (k.style[c] == AnimationStyle::None) continue;
        if (k.instant && k.style[c] == AnimationStyle::Relative) {
          Write(t, c, Read(t, c) + k.offset[c]);
        } else {
          Write(t, c, Read(t, c) + k.rate[c] * dt);
        }
      }
      // The last step is not shortened: relative motion overshoots by up to one frame's worth.
      if (!k.instant && k.elapsed < k.d) return false;
      for (int c = 0; c < 3; ++c)
        if (k.style[c] == AnimationStyle::Absolute) Write(t, c, k.target[c]);
      if (++k.index >= k.frames->size()) {
        if (PassEnds(k.repeat_count)) return true;
        k.index = 0;
      }
      BeginKeyframe(k);
      return false;
    }
    case Phase::Ending:
    case Phase::Done:
      return true;
  }
  return true;
}

bool Step(AlphaFade& a, float dt) {
  if (a.phase == Phase::Ending) a.graphic.color();  // throws: the graphic was gone at the start
  // A fade of no duration goes straight to its target rather than through an infinite step.
  if (a.seconds > 0) a.color.a += dt * a.difference / a.seconds;
  a.elapsed += dt;
  a.graphic.set_color(a.color);
  if (a.elapsed < a.seconds) return false;
  a.color.a = a.target;
  a.graphic.set_color(a.color);
  return true;
}

void SetUp(PaletteFlash& p) {
  p.elapsed = 0;
  p.rate = p.d > 0 ? RateTo((*p.colors)[p.index], p.graphic.color(), p.d) : Color(0, 0, 0, 0);
}

bool Step(PaletteFlash& p, float dt) {
  if (p.phase == Phase::Ending) p.graphic.color();  // throws: the graphic was gone at the start
  p.elapsed += dt;
  p.graphic.set_color(Add(p.graphic.color(), p.rate, dt));
  if (p.elapsed < p.d) return false;
  p.graphic.set_color((*p.colors)[p.index]);
  if (++p.index >= p.colors->size()) {
    if (PassEnds(p.repeat_count)) return true;
    p.index = 0;
  }
  SetUp(p);
  return false;
}

}  // namespace animation_detail

using namespace animation_detail;  // NOLINT: this file's own helpers

struct AnimationManager::Runner {
  std::vector<Keyframes> keyframes;
  std::vector<AlphaFade> alphas;
  std::vector<PaletteFlash> palettes;
  bool alive = true;   // false once the manager is gone or has a new runner
  size_t ended = 0;    // records marked Done since the last clean-up
  std::string host_name = "AnimationManager";

  void StopAll() {
    auto stop = [this](auto& records) {
      for (auto& r : records)
        if (r.phase != Phase::Done) {
          r.phase = Phase::Done;
          ++ended;
        }
    };
    stop(keyframes);
    stop(alphas);
    stop(palettes);
  }

  size_t Running() const {
    size_t n = 0;
    for (const auto& r : keyframes) n += r.phase != Phase::Done;
    for (const auto& r : alphas) n += r.phase != Phase::Done;
    for (const auto& r : palettes) n += r.phase != Phase::Done;
    return n;
  }

  // Ends records[i]: its completion runs once, after the last snap. The action is moved out
  // first, since it may start animations (growing the vector) or stop this manager.
  template <typename Record>
  void End(std::vector<Record>& records, size_t i) {
    Action action = std::move(records[i].action);
    records[i].phase = Phase::Done;
    ++ended;
    if (!action) return;
    try {
      action();
    } catch (const std::exception& e) {
      Report(e.what());
    } catch (...) {
      Report("unknown exception");
    }
  }

  void Report(std::string_view what) {
    engine::Log::Error("an animation on \"" + host_name + "\" ended with an exception: " +
                       std::string(what));
  }

  // One displayed frame of every animation, in the order they were started within each kind.
  // Animations started during this frame (by completions) wait for the next one.
  static void Prefetch(const Keyframes& k) {
    __builtin_prefetch(k.prefetch[0]);
    __builtin_prefetch(k.prefetch[1]);
  }
  template <typename Record>
  static void Prefetch(const Record&) {}

  template <typename Record>
  bool StepAll(std::vector<Record>& records, int64_t frame, float dt) {
    constexpr size_t kAhead = 8;
    const size_t n = records.size();
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) Prefetch(records[i + kAhead]);
      Record& r = records[i];
      if (r.phase == Phase::Done || r.since >= frame) continue;
      r.since = frame;
      bool ended_now;
      try {
        ended_now = animation_detail::Step(r, dt);
      } catch (const std::exception& e) {
        // An error ends the animation; its completion still runs.
        Report(e.what());
        ended_now = true;
      }
      if (ended_now) {
        End(records, i);
        if (!alive) return false;  // a completion disposed of the manager
      }
    }
    return true;
  }

  template <typename Record>
  static void Compact(std::vector<Record>& records) {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const Record& r) { return r.phase == Phase::Done; }),
                  records.end());
  }

  void Step() {
    const int64_t frame = engine::Time::frameCount();
    const float dt = engine::Time::deltaTime();
    if (!StepAll(keyframes, frame, dt) || !StepAll(alphas, frame, dt) ||
        !StepAll(palettes, frame, dt))
      return;
    if (ended) {
      Compact(keyframes);
      Compact(alphas);
      Compact(palettes);
      ended = 0;
    }
  }
};

namespace {

// Set when the program exits: the managers that are static fields are destroyed after the
// engine's own state, and must not touch it then. Registered once the engine has made a host,
// so it runs before the engine's state goes away and after every manager built earlier.
bool g_engine_gone = false;

engine::Routine Drive(std::shared_ptr<AnimationManager::Runner> runner) {
  for (;;) {
    co_await engine::NextFrame{};
    if (!runner->alive) co_return;
    runner->Step();
  }
}

}  // namespace

AnimationManager::AnimationManager() = default;

AnimationManager::~AnimationManager() {
  if (runner_) {
    runner_->alive = false;
    runner_->StopAll();
  }
  if (!g_engine_gone && actor_) engine::GameObject::Destroy(actor_->gameObject());
}

Actor& AnimationManager::actor() {
  if (actor_ && engine::Scheduler::IsRunning(routine_)) return *actor_;
  // The host is gone, or its routine was stopped from outside: what it ran has ended.
  if (runner_) {
    runner_->alive = false;
    runner_->StopAll();
  }
  runner_ = std::make_shared<Runner>();
  if (!actor_) {
    engine::GameObject* host = engine::GameObject::Create("AnimationManager");
    actor_ = host->AddComponent<Actor>();
    static const bool registered = [] {
      std::atexit([] { g_engine_gone = true; });
      return true;
    }();
    (void)registered;
  }
  runner_->host_name = actor_->gameObject()->name;
  routine_ = actor_->StartRoutine(Drive(runner_));
  return *actor_;
}

AnimationManager::Runner& AnimationManager::runner() {
  actor();
  return *runner_;
}

size_t AnimationManager::running() const { return runner_ ? runner_->Running() : 0; }

void AnimationManager::Animation(engine::RectTransform* transform, FrameTable frames,
                                 float seconds, int32_t repeat_count, Action action_PostProcess) {
  _Animation(transform, std::move(frames), seconds, repeat_count, std::move(action_PostProcess),
             0.f);
}

void AnimationManager::AnimationLoopWithRandomInterval(engine::RectTransform* transform,
                                                       FrameTable frames, float seconds,
                                                       float interval) {
  _Animation(transform, std::move(frames), seconds, -1, nullptr, interval);
}

void AnimationManager::_Animation(engine::RectTransform* transform, FrameTable frames,
                                  float seconds, int32_t repeat_count, Action action_PostProcess,
                                  float max_interval) {
  if (!frames || frames->empty()) return;
  Runner& r = runner();
  Keyframes k;
  k.transform = transform;
  if (transform) {
    k.prefetch[0] = transform;
    k.prefetch[1] = transform->lifeBlock();
  }
  k.d = seconds / static_cast<float>(frames->size());
  k.instant = !(k.d > 0);
  k.frames = std::move(frames);
  k.action = std::move(action_PostProcess);
  k.repeat_count = repeat_count;
  k.max_interval = max_interval;
  k.since = engine::Time::currentFrame();
  // Set up now, as a routine runs at once up to its first wait: an absolute component starts
  // from the element's value at the call, and the random pause is drawn now.
  BeginKeyframe(k);
  r.keyframes.push_back(std::move(k));
}

void AnimationManager::AlphaAnimation(GraphicColor graphic, float target_alpha, float seconds,
                                      Action action_PostProcess) {
  Runner& r = runner();
  AlphaFade a;
  a.target = target_alpha;
  a.seconds = seconds;
  a.action = std::move(action_PostProcess);
  a.since = engine::Time::currentFrame();
  if (graphic) {
    a.color = graphic.color();
    a.difference = target_alpha - a.color.a;
  } else {
    a.phase = Phase::Ending;
  }
  a.graphic = std::move(graphic);
  r.alphas.push_back(std::move(a));
}

void AnimationManager::PaletteAnimation(GraphicColor graphic, ColorTable colors, float seconds,
                                        int32_t repeat_count, Action action_PostProcess) {
  if (!colors || colors->empty()) return;
  Runner& r = runner();
  PaletteFlash p;
  p.d = seconds / static_cast<float>(colors->size());
  p.repeat_count = repeat_count;
  p.colors = std::move(colors);
  p.action = std::move(action_PostProcess);
  p.since = engine::Time::currentFrame();
  p.graphic = std::move(graphic);
  if (p.graphic) {
    SetUp(p);
  } else {
    p.phase = Phase::Ending;
  }
  r.palettes.push_back(std::move(p));
}

void AnimationManager::StopAllAnimations() {
  if (runner_) runner_->StopAll();
}

}  // namespace jewelkin
