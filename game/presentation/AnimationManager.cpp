#include "game/presentation/AnimationManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Time.h"
#include "engine/routine/Scheduler.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/Options.h"

namespace jewelkin {
namespace animation_detail {

using engine::Color;
using engine::Vec3;

// Where an animation stands. `Ending` finishes it at its next step: an element already gone
// when it started, or a graphic that could not be read (the error is reported then).
enum class Phase : uint8_t { Pausing, Stepping, Ending, Done };

// Component-wise division, as the rates are defined (not a multiplication by 1 / d, which
// rounds differently).
Vec3 Div(Vec3 v, float d) {
  return {v.x / d, v.y / d, v.z / d};
}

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
    case 0:
      return t.localScale();
    case 1:
      return t.localPosition();
    default:
      return t.localEulerAngles();
  }
}
void Write(engine::RectTransform& t, int component, Vec3 v) {
  switch (component) {
    case 0:
      t.set_localScale(v);
      break;
    case 1:
      t.set_localPosition(v);
      break;
    default:
      t.set_localEulerAngles(v);
      break;
  }
}

// One keyframe animation, in two parts stored side by side: what every frame reads (one cache
// line, so that stepping thousands of animations streams through little memory) and the rest.
struct KeyframesHot {
  // Copies of what `KeyframesCold::transform` holds, valid while it holds them: the element, read
  // only after the block says it is alive, and that block.
  engine::RectTransform* element = nullptr;
  const engine::detail::LifeBlock* life = nullptr;
  // The rate of each component while stepping; during a random pause (when no rate is in use)
  // the pause's elapsed and drawn seconds, as doubles, like any wait of the engine.
  float slots[9] = {};
  float elapsed = 0;
  float d = 0;         // seconds per keyframe
  uint8_t styles = 0;  // two bits per component: scale, position, rotation
  Phase phase = Phase::Stepping;
  bool instant = false;  // keyframes of no duration apply their whole offset in one frame
  bool fresh = true;     // started this frame or before the first step: check `since`

  AnimationStyle style(int c) const { return static_cast<AnimationStyle>((styles >> (2 * c)) & 3); }
  Vec3 rate(int c) const { return {slots[3 * c], slots[3 * c + 1], slots[3 * c + 2]}; }
  void set_rate(int c, Vec3 v) {
    slots[3 * c] = v.x;
    slots[3 * c + 1] = v.y;
    slots[3 * c + 2] = v.z;
  }
  double pause(int which) const {  // 0: elapsed, 1: seconds
    double v;
    std::memcpy(&v, slots + 2 * which, sizeof v);
    return v;
  }
  void set_pause(int which, double v) { std::memcpy(slots + 2 * which, &v, sizeof v); }
  bool alive() const { return life != nullptr && life->alive; }
};
static_assert(sizeof(KeyframesHot) <= 64);

struct KeyframesCold {
  engine::Ref<engine::RectTransform> transform;  // keeps `life` valid
  Vec3 target[3];
  Vec3 offset[3];
  int64_t since = 0;  // the frame it was started in: it steps in later frames only
  FrameTable frames;
  Completion action;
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
  Completion action;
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
  Completion action;
};

// The repeat rule of keyframes and palettes, after the last entry of a pass: true when the
// animation ends. 0 becomes -1 here and never reaches 0 again, looping like any negative count.
bool PassEnds(int32_t& repeat_count) {
  return repeat_count >= 0 && --repeat_count == 0;
}

// Reads the keyframe's vectors and works out its rates from the element as it is now.
void SetUp(KeyframesHot& h, KeyframesCold& k) {
  const Frame& f = (*k.frames)[k.index];
  const AnimationStyle styles[3] = {f.scale_style, f.position_style, f.rotation_style};
  const Vec3 vectors[3] = {f.scale(), f.position(), f.rotation()};
  h.elapsed = 0;
  h.styles = 0;
  for (int c = 0; c < 3; ++c) {
    h.styles |= static_cast<uint8_t>((static_cast<unsigned>(styles[c]) & 3u) << (2 * c));
    if (styles[c] == AnimationStyle::Relative) {
      k.offset[c] = vectors[c];
      h.set_rate(c, h.instant ? Vec3{0, 0, 0} : Div(vectors[c], h.d));
    } else if (styles[c] == AnimationStyle::Absolute) {
      // Angles as the engine reports them, subtracted without any wrap-around.
      k.target[c] = vectors[c];
      h.set_rate(c, h.instant ? Vec3{0, 0, 0} : Div(vectors[c] - Read(*h.element, c), h.d));
    }
    // None: the rate keeps its old value and is not used.
  }
  h.phase = Phase::Stepping;
}

// Starts keyframe k.index: after a random pause when the animation has one, else at once.
void BeginKeyframe(KeyframesHot& h, KeyframesCold& k) {
  if (k.max_interval > 0) {
    h.set_pause(1, engine::Random::Range(0.f, k.max_interval));
    h.set_pause(0, 0);
    h.phase = Phase::Pausing;
  } else if (!h.alive()) {
    h.phase = Phase::Ending;
  } else {
    SetUp(h, k);
  }
}

// The end of a keyframe: absolute components snap onto their targets, then the next keyframe or
// pass begins; true when the animation has ended.
bool EndKeyframe(KeyframesHot& h, KeyframesCold& k) {
  for (int c = 0; c < 3; ++c)
    if (h.style(c) == AnimationStyle::Absolute) Write(*h.element, c, k.target[c]);
  if (++k.index >= k.frames->size()) {
    if (PassEnds(k.repeat_count)) return true;
    k.index = 0;
  }
  BeginKeyframe(h, k);
  return false;
}

// One displayed frame of a keyframe animation; true when it has ended.
inline bool Step(KeyframesHot& h, KeyframesCold* cold, size_t i, float dt) {
  switch (h.phase) {
    case Phase::Stepping: {
      if (!h.alive()) return true;  // destroyed: ends, with its completion
      engine::RectTransform& t = *h.element;
      h.elapsed += dt;
      // Read afresh every frame, so changes made by others in the meantime are kept.
      for (int c = 0; c < 3; ++c) {
        const AnimationStyle style = h.style(c);
        if (style == AnimationStyle::None) continue;
        if (h.instant && style == AnimationStyle::Relative) {
          Write(t, c, Read(t, c) + cold[i].offset[c]);
        } else {
          Write(t, c, Read(t, c) + h.rate(c) * dt);
        }
      }
      // The last step is not shortened: relative motion overshoots by up to one frame's worth.
      if (!h.instant && h.elapsed < h.d) return false;
      return EndKeyframe(h, cold[i]);
    }
    case Phase::Pausing: {
      // The pause ends on the first frame at which the frame times since it began reach it.
      const double elapsed = h.pause(0) + dt;
      h.set_pause(0, elapsed);
      if (elapsed < h.pause(1)) return false;
      if (!h.alive()) return true;
      SetUp(h, cold[i]);
      return false;  // steps from the next frame on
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
  std::vector<KeyframesHot> keyframes;  // side by side with keyframes_cold
  std::vector<KeyframesCold> keyframes_cold;
  std::vector<AlphaFade> alphas;
  std::vector<PaletteFlash> palettes;
  bool alive = true;  // false once the manager is gone or has a new runner
  size_t ended = 0;   // records marked Done since the last clean-up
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

  // Ends an animation: its completion runs once, after the last snap. The action is moved out
  // first, since it may start animations (growing the vectors) or stop this manager.
  void End(Phase& phase, Completion& slot) {
    Completion action = std::move(slot);
    phase = Phase::Done;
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
    engine::Log::Error("an animation on \"" + host_name +
                       "\" ended with an exception: " + std::string(what));
  }

  // One displayed frame of every animation, in the order they were started within each kind.
  // Animations started during this frame (by completions) wait for the next one.
  bool StepKeyframes(int64_t frame, float dt) {
    // Stepping thousands of animations is bound by fetching their elements: ask for them ahead.
    constexpr size_t kAhead = 16;
    const size_t n = keyframes.size();
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n && keyframes[i + kAhead].phase == Phase::Stepping) {
        __builtin_prefetch(keyframes[i + kAhead].element);
        __builtin_prefetch(keyframes[i + kAhead].life);
      }
      KeyframesHot& h = keyframes[i];
      if (h.phase == Phase::Done) continue;
      if (h.fresh) {
        if (keyframes_cold[i].since >= frame) continue;
        h.fresh = false;
      }
      // Nothing in a keyframe step throws.
      if (animation_detail::Step(h, keyframes_cold.data(), i, dt)) {
        End(h.phase, keyframes_cold[i].action);
        if (!alive) return false;  // a completion disposed of the manager
      }
    }
    return true;
  }

  template <typename Record>
  bool StepAll(std::vector<Record>& records, int64_t frame, float dt) {
    const size_t n = records.size();
    for (size_t i = 0; i < n; ++i) {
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
        End(records[i].phase, records[i].action);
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
    if (!StepKeyframes(frame, dt) || !StepAll(alphas, frame, dt) || !StepAll(palettes, frame, dt))
      return;
    if (ended) {
      // Both halves of the keyframe animations move together.
      size_t kept = 0;
      for (size_t i = 0; i < keyframes.size(); ++i) {
        if (keyframes[i].phase == Phase::Done) continue;
        if (kept != i) {
          keyframes[kept] = keyframes[i];
          keyframes_cold[kept] = std::move(keyframes_cold[i]);
        }
        ++kept;
      }
      keyframes.resize(kept);
      keyframes_cold.resize(kept);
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

void AnimationManager::Reserve(size_t count) {
  Runner& r = runner();
  r.keyframes.reserve(count);
  r.keyframes_cold.reserve(count);
  r.alphas.reserve(count);
  r.palettes.reserve(count);
}

size_t AnimationManager::running() const {
  return runner_ ? runner_->Running() : 0;
}

namespace {

// With reduced flashing a palette pass takes at least this long, so that an endless pulse (the
// hints of the menu, the rank-ups on offer) flashes once a second and leaves room for whatever
// else lights up around it, and each colour moves most of the way to white, so that a flash is a
// gentle change of brightness rather than a blink.
constexpr float kCalmPassSeconds = 1.0f;
constexpr float kCalmBlend = 0.6f;

// Passes of at least kCalmPassSeconds; a finite animation keeps its whole length with fewer,
// slower passes.
void CalmPace(float& seconds, int32_t& repeat_count) {
  if (seconds >= kCalmPassSeconds) return;
  if (repeat_count > 0) {
    const float total = seconds * static_cast<float>(repeat_count);
    repeat_count = std::max(1, static_cast<int32_t>(total / kCalmPassSeconds));
    seconds = total / static_cast<float>(repeat_count);
  } else {
    seconds = kCalmPassSeconds;
  }
}

void Calm(ColorTable& colors, float& seconds, int32_t& repeat_count) {
  CalmPace(seconds, repeat_count);
  std::vector<engine::Color> soft;
  for (const engine::Color& c : *colors)
    soft.push_back(engine::Color(c.r + (1 - c.r) * kCalmBlend, c.g + (1 - c.g) * kCalmBlend,
                                 c.b + (1 - c.b) * kCalmBlend, c.a));
  colors = std::make_shared<const std::vector<engine::Color>>(std::move(soft));
}

// Motion that flickers, with reduced flashing. The shakes of the screen (the boss's arrival and
// fall, the warlock's warning on the map) go a fifth as far at the calm pace: jolted back and
// forth a few times a second, the edge of a bright background (the lava of the later worlds)
// flickers like a flash. Light bursts grow and fade without turning: the rays of a turning burst
// sweep over whatever lies below several times a second. Both keep their length.
void CalmMotion(FrameTable& frames, float& seconds, int32_t& repeat_count) {
  if (frames == AnimationPattern::frames_BigBang) {
    frames = AnimationPattern::frames_Glow;
    return;
  }
  if (frames == AnimationPattern::frames_SwayVertical)
    frames = AnimationPattern::frames_SwayVerticalGentle;
  else if (frames == AnimationPattern::frames_SwayHorizontal)
    frames = AnimationPattern::frames_SwayHorizontalGentle;
  else
    return;
  CalmPace(seconds, repeat_count);
}

}  // namespace

void AnimationManager::Animation(engine::RectTransform* transform, FrameTable frames, float seconds,
                                 int32_t repeat_count, Completion action_PostProcess) {
  if (Options::current().reduced_flashing) CalmMotion(frames, seconds, repeat_count);
  Animation1(transform, std::move(frames), seconds, repeat_count, std::move(action_PostProcess),
             0.f);
}

void AnimationManager::AnimationLoopWithRandomInterval(engine::RectTransform* transform,
                                                       FrameTable frames, float seconds,
                                                       float interval) {
  Animation1(transform, std::move(frames), seconds, -1, nullptr, interval);
}

void AnimationManager::Animation1(engine::RectTransform* transform, FrameTable frames,
                                  float seconds, int32_t repeat_count,
                                  Completion action_PostProcess, float max_interval) {
  if (!frames || frames->empty()) return;
  Runner& r = runner();
  KeyframesHot h;
  KeyframesCold k;
  k.transform = transform;
  if (transform) {
    h.element = transform;
    h.life = transform->lifeBlock();
  }
  h.d = seconds / static_cast<float>(frames->size());
  h.instant = !(h.d > 0);
  k.frames = std::move(frames);
  k.action = std::move(action_PostProcess);
  k.repeat_count = repeat_count;
  k.max_interval = max_interval;
  k.since = engine::Time::currentFrame();
  // Set up now, as a routine runs at once up to its first wait: an absolute component starts
  // from the element's value at the call, and the random pause is drawn now.
  BeginKeyframe(h, k);
  r.keyframes.push_back(h);
  r.keyframes_cold.push_back(std::move(k));
}

void AnimationManager::AlphaAnimation(GraphicColor graphic, float target_alpha, float seconds,
                                      Completion action_PostProcess) {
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
                                        int32_t repeat_count, Completion action_PostProcess) {
  if (!colors || colors->empty()) return;
  if (Options::current().reduced_flashing) Calm(colors, seconds, repeat_count);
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

namespace {

std::vector<std::shared_ptr<std::vector<Frame>>>& KeyframeTables() {
  static std::vector<std::shared_ptr<std::vector<Frame>>> tables;
  return tables;
}

}  // namespace

std::shared_ptr<std::vector<Frame>> OneKeyframeTable(const Frame& frame) {
  auto& tables = KeyframeTables();
  for (auto& t : tables)
    if (t.use_count() == 1) {  // held by the store alone: free
      t->assign(1, frame);
      return t;
    }
  tables.push_back(std::make_shared<std::vector<Frame>>(1, frame));
  return tables.back();
}

void ReserveKeyframeTables(size_t count) {
  auto& tables = KeyframeTables();
  tables.reserve(count);
  while (tables.size() < count) tables.push_back(std::make_shared<std::vector<Frame>>(1));
}

void AnimationManager::StopAllAnimations() {
  if (runner_) runner_->StopAll();
}

void AnimationManager::StopAnimationsOf(const engine::RectTransform* transform) {
  if (!runner_ || !transform) return;
  for (size_t i = 0; i < runner_->keyframes.size(); ++i)
    if (runner_->keyframes[i].phase != Phase::Done &&
        runner_->keyframes_cold[i].transform.get() == transform) {
      runner_->keyframes[i].phase = Phase::Done;
      ++runner_->ended;
    }
}

}  // namespace jewelkin
