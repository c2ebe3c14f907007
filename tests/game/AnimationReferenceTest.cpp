// The manager steps its animations as compact records for speed. This test holds it to the
// stepping rules written out literally as one timed routine per animation, frame by frame, on
// random tables: the same values on every frame, bit for bit, and the same completion frames.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Random.h"
#include "engine/platform/Time.h"
#include "game/presentation/Actor.h"
#include "game/presentation/AnimationManager.h"
#include "tests/game/AnimationFixture.h"

namespace jewelkin {
namespace {

using engine::RectTransform;
using engine::Vec3;
using S = AnimationStyle;

Vec3 Get(const RectTransform& t, int c) {
  return c == 0 ? t.localScale() : c == 1 ? t.localPosition() : t.localEulerAngles();
}
void Put(RectTransform& t, int c, Vec3 v) {
  if (c == 0) t.set_localScale(v);
  if (c == 1) t.set_localPosition(v);
  if (c == 2) t.set_localEulerAngles(v);
}
S StyleOf(const Frame& f, int c) {
  return c == 0 ? f.scale_style : c == 1 ? f.position_style : f.rotation_style;
}
Vec3 VectorOf(const Frame& f, int c) {
  return c == 0 ? f.scale() : c == 1 ? f.position() : f.rotation();
}

// The keyframe routine, step by step as the game's rules state it.
engine::Routine Reference(engine::Ref<RectTransform> transform, FrameTable frames, float seconds,
                          int32_t repeat_count, std::function<void()> done, float max_interval) {
  Vec3 target[3], rate[3];
  const float d = seconds / static_cast<float>(frames->size());
  for (;;) {
    for (const Frame& f : *frames) {
      if (max_interval > 0) co_await engine::Seconds{engine::Random::Range(0.f, max_interval)};
      if (!transform) {  // reading a destroyed element is an error, which still completes
        done();
        co_return;
      }
      float elapsed = 0;
      for (int c = 0; c < 3; ++c) {
        const Vec3 v = VectorOf(f, c);
        if (StyleOf(f, c) == S::Relative) rate[c] = {v.x / d, v.y / d, v.z / d};
        if (StyleOf(f, c) == S::Absolute) {
          target[c] = v;
          const Vec3 cur = Get(*transform, c);
          rate[c] = {(v.x - cur.x) / d, (v.y - cur.y) / d, (v.z - cur.z) / d};
        }
      }
      do {
        co_await engine::NextFrame{};
        if (!transform) {
          done();
          co_return;
        }
        const float dt = engine::Time::deltaTime();
        elapsed += dt;
        for (int c = 0; c < 3; ++c)
          if (StyleOf(f, c) != S::None) Put(*transform, c, Get(*transform, c) + rate[c] * dt);
      } while (elapsed < d);
      for (int c = 0; c < 3; ++c)
        if (StyleOf(f, c) == S::Absolute) Put(*transform, c, target[c]);
    }
    if (repeat_count >= 0) {
      --repeat_count;
      if (repeat_count == 0) break;
    }
  }
  done();
}

struct Case {
  FrameTable frames;
  float seconds;
  int32_t repeat_count;
  float max_interval;
  Vec3 start[3];
  int destroy_at;  // frame to destroy the element at, or -1
};

Case RandomCase(std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  std::uniform_int_distribution<int> style(0, 2), count(1, 4), repeats(-1, 3);
  auto vec = [&](float scale) {
    return Vec3(unit(rng) * scale, unit(rng) * scale, unit(rng) * scale);
  };
  auto frames = std::make_shared<std::vector<Frame>>();
  const int n = count(rng);
  for (int i = 0; i < n; ++i) {
    Frame f;
    f.scale_style = static_cast<S>(style(rng));
    f.position_style = static_cast<S>(style(rng));
    f.rotation_style = static_cast<S>(style(rng));
    if (f.scale_style != S::None) f.set_scale(vec(2));
    if (f.position_style != S::None) f.set_position(vec(300));
    if (f.rotation_style != S::None) f.set_rotation(vec(400));
    frames->push_back(f);
  }
  Case c;
  c.frames = frames;
  // Half the durations are the game's own, whose keyframes end exactly on a frame's sum.
  const float usual[] = {0.1f, 0.2f, 0.25f, 0.5f, 1.f};
  c.seconds = unit(rng) > 0 ? usual[count(rng) % 5] : 0.05f + (unit(rng) + 1) * 0.4f;
  c.repeat_count = repeats(rng);
  c.max_interval = unit(rng) > 0.3f ? (unit(rng) + 1) * 0.3f : 0.f;
  for (Vec3& v : c.start) v = vec(200);
  c.destroy_at = unit(rng) > 0.6f ? static_cast<int>((unit(rng) + 1) * 60) : -1;
  return c;
}

struct Trace {
  std::vector<Vec3> values;  // scale, position, rotation of every frame
  int completed_at = -1;
};

constexpr int kFrames = 240;

Trace Play(const Case& c, bool reference) {
  engine::Engine::ResetForTests();
  engine::Random::InitState(99);
  RectTransform& t = engine::GameObject::Create("E")->transform();
  for (int k = 0; k < 3; ++k) Put(t, k, c.start[k]);
  Trace trace;
  int frame = 0;
  auto done = [&] { trace.completed_at = frame; };
  AnimationManager manager;
  Actor* host = engine::GameObject::Create("Host")->AddComponent<Actor>();
  if (reference) {
    host->StartRoutine(Reference(&t, c.frames, c.seconds, c.repeat_count, done, c.max_interval));
  } else if (c.max_interval > 0) {
    manager.AnimationLoopWithRandomInterval(&t, c.frames, c.seconds, c.max_interval);
  } else {
    manager.Animation(&t, c.frames, c.seconds, c.repeat_count, done);
  }
  engine::Ref<RectTransform> alive(&t);
  for (frame = 0; frame < kFrames; ++frame) {
    if (frame == c.destroy_at) engine::GameObject::Destroy(t.gameObject());
    engine::Engine::Step();
    for (int k = 0; k < 3; ++k) trace.values.push_back(alive ? Get(t, k) : Vec3(-1, -1, -1));
  }
  return trace;
}

using AnimationReferenceTest = AnimationFixture;

TEST_F(AnimationReferenceTest, RecordsStepExactlyAsTheRoutineOfTheRules) {
  std::mt19937 rng(20261223);
  for (int i = 0; i < 60; ++i) {
    Case c = RandomCase(rng);
    if (c.max_interval > 0) c.repeat_count = -1;  // the loop with pauses is endless
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << c.frames->size() << " keyframes, "
                                    << c.seconds << " s, repeat " << c.repeat_count << ", interval "
                                    << c.max_interval << ", destroyed at " << c.destroy_at);
    const Trace expected = Play(c, true);
    const Trace actual = Play(c, false);
    ASSERT_EQ(actual.values.size(), expected.values.size());
    for (size_t k = 0; k < expected.values.size(); ++k) {
      ASSERT_EQ(actual.values[k], expected.values[k])
          << "frame " << k / 3 << ", component " << k % 3;
    }
    if (c.max_interval > 0) {
      // The loop with pauses has no completion; the reference's ran only on destruction.
      EXPECT_EQ(actual.completed_at, -1);
    } else {
      EXPECT_EQ(actual.completed_at, expected.completed_at);
    }
  }
}

}  // namespace
}  // namespace jewelkin
