#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/Frame.h"
#include "tests/game/AnimationFixture.h"

namespace jewelkin {
namespace {

using engine::Color;
using engine::RectTransform;
using engine::Vec3;
using S = AnimationStyle;

constexpr float kDt = engine::Engine::kFixedStep;

Frame Pos(Vec3 v, S style = S::Relative) {
  Frame f;
  f.set_position(v);
  f.position_style = style;
  return f;
}
Frame Scl(Vec3 v) {
  Frame f;
  f.set_scale(v);
  return f;
}
Frame Rot(Vec3 v, S style = S::Absolute) {
  Frame f;
  f.set_rotation(v);
  f.rotation_style = style;
  return f;
}

// Records the frames at which a completion ran.
struct Completions {
  std::vector<int64_t> frames;
  Action Count() {
    return [this] { frames.push_back(engine::Time::frameCount()); };
  }
  size_t size() const { return frames.size(); }
};

using AnimationManagerTest = AnimationFixture;

TEST_F(AnimationManagerTest, MissingOrEmptyTablesDoNothingAndNeverComplete) {
  AnimationManager manager;
  RectTransform& t = NewElement("E");
  TestGraphic* g = NewGraphic("G");
  Completions done;
  manager.Animation(&t, nullptr, 1, 1, done.Count());
  manager.Animation(&t, MakeFrameTable({}), 1, 1, done.Count());
  manager.AnimationLoopWithRandomInterval(&t, nullptr, 1, 5);
  manager.AnimationLoopWithRandomInterval(&t, MakeFrameTable({}), 1, 5);
  manager.PaletteAnimation(g, nullptr, 1, 1, done.Count());
  manager.PaletteAnimation(g, MakeColorTable({}), 1, 1, done.Count());
  Step(120);
  EXPECT_EQ(done.size(), 0u);
  EXPECT_EQ(t.localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(g->writes, 0);
}

// Each keyframe lasts until the first displayed frame at which its elapsed time (a float sum of
// 1/60 s steps) reaches seconds / keyframes: 0.1 s takes 6 frames, 0.11 s takes 7 (0.1167 s) and
// 1 s takes 61, because 60 float steps add up to just under 1.
TEST_F(AnimationManagerTest, KeyframesEndOnTheFirstFrameAtWhichTheirShareHasPassed) {
  struct Case {
    float seconds;
    int keyframes;
    int frames_each;
  };
  for (const Case& c : {Case{0.2f, 2, 6}, Case{0.22f, 2, 7}, Case{1.f, 1, 61}, Case{0.25f, 1, 15},
                        Case{0.2f, 3, 4}}) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.keyframes << " keyframes");
    AnimationManager manager;
    RectTransform& t = NewElement("E");
    std::vector<Frame> frames;
    for (int k = 0; k < c.keyframes; ++k) frames.push_back(Scl({2.f + k, 2, 2}));
    Completions done;
    manager.Animation(&t, std::make_shared<std::vector<Frame>>(frames), c.seconds, 1, done.Count());
    // Each keyframe snaps to its target on its last frame, not before.
    for (int k = 0; k < c.keyframes; ++k) {
      Step(c.frames_each - 1);
      EXPECT_LT(t.localScale().x, 2.f + k);
      EXPECT_EQ(done.size(), 0u);
      Step(1);
      EXPECT_EQ(t.localScale(), Vec3(2.f + k, 2, 2));
    }
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(t.localScale(), Vec3(1.f + c.keyframes, 2, 2));
    Step(10);
    EXPECT_EQ(done.size(), 1u);
  }
}

// A relative component moves by rate x elapsed time: 100 units over 0.11 s at 1/60 s frames
// take 7 frames and end at 100 / 0.11 x 7 / 60 = 106.06, never clamped back to 100, and the
// overshoot adds up over passes.
TEST_F(AnimationManagerTest, RelativeMotionOvershootsByUpToOneFrameAndAddsUpOverPasses) {
  AnimationManager manager;
  RectTransform& t = NewElement("E");
  t.set_localPosition({5, 0, 0});
  const float rate = 100.f / 0.11f;
  Completions done;
  manager.Animation(&t, MakeFrameTable({Pos({0, 100, 0})}), 0.11f, 3, done.Count());
  Step(7);
  const float y1 = t.localPosition().y;
  EXPECT_GE(y1, 100.f);
  EXPECT_LE(y1, 100.f + rate * kDt);
  EXPECT_NEAR(y1, 100.f / 0.11f * 7.f / 60.f, 1e-3);
  EXPECT_EQ(t.localPosition().x, 5.f);  // untouched components stay
  Step(14);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_NEAR(t.localPosition().y, 3 * y1, 1e-3);
}

// Animations of one element from any managers run at once: relative increments add up, and an
// absolute snap overwrites whatever the others did to that component.
TEST_F(AnimationManagerTest, AnimationsOfOneElementAddUpAndSnapsOverwrite) {
  AnimationManager a, b;
  RectTransform& t = NewElement("E");
  a.Animation(&t, MakeFrameTable({Pos({60, 0, 0})}), 0.1f, 1);
  b.Animation(&t, MakeFrameTable({Pos({30, -12, 0})}), 0.1f, 1);
  a.Animation(&t, MakeFrameTable({Scl({2, 2, 2})}), 0.05f, 1);
  b.Animation(&t, MakeFrameTable({Scl({1, 1, 1}), Scl({1, 1, 1})}), 0.1f, 1);
  Step(3);
  EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));  // b's snap came last in the frame
  Step(3);
  EXPECT_NEAR(t.localPosition().x, 90, 1e-3);
  EXPECT_NEAR(t.localPosition().y, -12, 1e-3);
}

// An attack's own table is handed from the lunge to the knock-back and doubled in place between
// them; the second animation plays the doubled offset.
TEST_F(AnimationManagerTest, ATableChangedBetweenAnimationsPlaysAsChanged) {
  AnimationManager manager;
  RectTransform& attacker = NewElement("Attacker");
  RectTransform& target = NewElement("Target");
  auto K = std::make_shared<std::vector<Frame>>(1);
  (*K)[0].set_position({40, -8, 0});
  Completions done;
  manager.Animation(&attacker, K, 0.1f, 1, [&, K] {
    (*K)[0].set_position((*K)[0].position() * 2.f);  // style stays Relative
    manager.Animation(&target, K, 0.2f, 1, done.Count());
  });
  K.reset();  // the completion and the animations hold the table
  Step(6);
  EXPECT_NEAR(attacker.localPosition().x, 40, 1e-3);
  Step(12);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_NEAR(target.localPosition().x, 80, 1e-3);
  EXPECT_NEAR(target.localPosition().y, -16, 1e-3);
}

// A pooled one-keyframe table is handed out again only once nothing holds it: while an attack
// plays (the animation and its completion hold the lunge) a second attack gets another table,
// so neither's changes reach the other.
TEST_F(AnimationManagerTest, OneKeyframeTablesAreReusedOnlyOnceNothingHoldsThem) {
  ReserveKeyframeTables(2);
  AnimationManager manager;
  RectTransform& a = NewElement("A");
  RectTransform& b = NewElement("B");
  auto lunge_a = OneKeyframeTable(Pos({40, 0, 0}));
  manager.Animation(&a, lunge_a, 0.1f, 1, [lunge_a] { (*lunge_a)[0].set_position({80, 0, 0}); });
  const void* first = lunge_a.get();
  lunge_a.reset();
  auto lunge_b = OneKeyframeTable(Pos({0, 10, 0}));
  EXPECT_NE(lunge_b.get(), first);  // the first is still playing
  // Every table in use: the store grows rather than handing out a busy one.
  auto third = OneKeyframeTable(Pos({1, 0, 0}));
  EXPECT_NE(third.get(), first);
  EXPECT_NE(third.get(), lunge_b.get());
  manager.Animation(&b, lunge_b, 0.1f, 1);
  lunge_b.reset();
  third.reset();
  Step(12);  // both ended and let go of their tables
  EXPECT_NEAR(a.localPosition().x, 40, 1e-3);
  EXPECT_NEAR(b.localPosition().y, 10, 1e-3);
  std::vector<const void*> again;
  for (int i = 0; i < 3; ++i) {
    auto t = OneKeyframeTable(Pos({static_cast<float>(i), 0, 0}));
    ASSERT_EQ(t->size(), 1u);
    EXPECT_EQ((*t)[0].position().x, static_cast<float>(i));  // the new keyframe, not the old
    again.push_back(t.get());
  }
  // A table let go is free at once: the same one comes back each time.
  EXPECT_EQ(std::count(again.begin(), again.end(), again[0]), 3);
}

// Absolute components end exactly on their targets whatever happened on the way: the sway's
// jolts overshoot, and its last keyframe still puts the element on the parent's origin.
TEST_F(AnimationManagerTest, AbsoluteKeyframesSnapExactlyToTheirTargets) {
  struct Case {
    const char* name;
    FrameTable table;
    Vec3 start_position, start_scale;
    Vec3 end_position, end_scale;
  };
  const std::vector<Case> cases = {
      {"SwayVertical",
       AnimationPattern::frames_SwayVertical,
       {37, -11, 3},
       {1, 1, 1},
       {0, 0, 0},
       {1, 1, 1}},
      {"SwayHorizontal",
       AnimationPattern::frames_SwayHorizontal,
       {-4, 9, 0},
       {1, 1, 1},
       {0, 0, 0},
       {1, 1, 1}},
      {"CloseDialog",
       AnimationPattern::frames_CloseDialog,
       {3, 4, 0},
       {1, 1, 1},
       {3, 4, 0},
       {0, 0, 0}},
      {"OpenDialog",
       AnimationPattern::frames_OpenDialog,
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {1, 1, 1}},
      {"Expand", AnimationPattern::frames_Expand, {0, 0, 0}, {0.7f, 0.3f, 1}, {0, 0, 0}, {1, 1, 1}},
      {"Shrink", AnimationPattern::frames_Shrink, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
      {"CloseVertical",
       AnimationPattern::frames_CloseVertical,
       {0, 0, 0},
       {0.5f, 2, 3},
       {0, 0, 0},
       {1, 0, 1}},
      {"CloseHorizontal",
       AnimationPattern::frames_CloseHorizontal,
       {0, 0, 0},
       {0.5f, 2, 3},
       {0, 0, 0},
       {0, 1, 1}},
      {"Revert", AnimationPattern::frames_Revert, {0, 0, 0}, {0, 1, 1}, {0, 0, 0}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimationManager manager;
    RectTransform& t = NewElement(c.name);
    t.set_localPosition(c.start_position);
    t.set_localScale(c.start_scale);
    Completions done;
    // 0.37 s is no multiple of the frame step, so every relative jolt overshoots.
    manager.Animation(&t, c.table, 0.37f, 1, done.Count());
    float max_scale = 0;
    for (int i = 0; i < 60 && done.size() == 0; ++i) {
      Step();
      max_scale = std::max(max_scale, t.localScale().x);
    }
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(t.localPosition(), c.end_position);
    EXPECT_EQ(t.localScale(), c.end_scale);
    if (c.table == AnimationPattern::frames_OpenDialog) {
      EXPECT_EQ(max_scale, 1.2f);
    }
  }
}

TEST_F(AnimationManagerTest, AbsoluteRotationTurnsBackThroughTheSmallerAnglesWithoutWrapping) {
  AnimationManager manager;
  RectTransform& t = NewElement("E");
  t.set_localEulerAngles({0, 0, 350});
  Completions done;
  manager.Animation(&t, MakeFrameTable({Rot({0, 0, 0})}), 1, 1, done.Count());
  Step();
  EXPECT_NEAR(t.localEulerAngles().z, 350.f - 350.f * kDt, 1e-3);
  float previous = t.localEulerAngles().z;
  bool passed_340 = false;
  for (int i = 0; i < 59; ++i) {
    Step();
    const float z = t.localEulerAngles().z;
    // Always the same step backwards (read modulo 360: the 60th frame lands a hair below 0).
    EXPECT_NEAR(std::fmod(previous - z + 360.f, 360.f), 350.f * kDt, 1e-3);
    passed_340 |= z < 340.f && z > 330.f;
    previous = z;
  }
  EXPECT_TRUE(passed_340);
  Step();  // the 61st frame ends the 1 s keyframe
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(t.localEulerAngles(), Vec3(0, 0, 0));
}

// One pass of the big bang adds three relative half turns while the scale goes to 1, 1 and 0.
TEST_F(AnimationManagerTest, BigBangTurnsOneAndAHalfTimesAndEndsInvisible) {
  AnimationManager manager;
  RectTransform& t = NewElement("E");
  t.set_localScale({0.5f, 0.5f, 0.5f});
  t.set_localEulerAngles({0, 0, 10});
  Completions done;
  manager.Animation(&t, AnimationPattern::frames_BigBang, 0.2f, 1, done.Count());
  Step(12);  // three keyframes of 4 frames
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(t.localScale(), Vec3(0, 0, 0));
  // 10 + 540 read back in [0, 360) is 190; each half turn may overshoot by one frame's share.
  const float per_frame = 180.f / (0.2f / 3.f) * kDt;
  EXPECT_GE(t.localEulerAngles().z, 190.f - 1e-3f);
  EXPECT_LE(t.localEulerAngles().z, 190.f + 3 * per_frame);
}

TEST_F(AnimationManagerTest, RepeatCountOneIsOnePassAndZeroOrLessLoopsForever) {
  struct Case {
    int32_t repeat_count;
    int passes;  // -1: endless
  };
  for (const Case& c :
       {Case{1, 1}, Case{2, 2}, Case{5, 5}, Case{0, -1}, Case{-1, -1}, Case{-7, -1}}) {
    SCOPED_TRACE(c.repeat_count);
    AnimationManager manager;
    RectTransform& t = NewElement("E");
    Completions done;
    const int64_t start = engine::Time::frameCount();  // the frame the routine's first step runs in
    // 10 units over exactly 6 frames per pass.
    manager.Animation(&t, MakeFrameTable({Pos({10, 0, 0})}), 0.1f, c.repeat_count, done.Count());
    Step(6 * 40);
    const int moved_passes = static_cast<int>(std::lround(t.localPosition().x / 10.f));
    if (c.passes < 0) {
      EXPECT_EQ(done.size(), 0u);
      EXPECT_EQ(moved_passes, 40);
    } else {
      EXPECT_EQ(moved_passes, c.passes);
      ASSERT_EQ(done.size(), 1u);
      EXPECT_EQ(done.frames[0], start + 6 * c.passes - 1);
    }
  }
}

TEST_F(AnimationManagerTest, DestroyingTheElementEndsItsRoutinesAtTheirNextStepWithCompletion) {
  AnimationManager manager;
  RectTransform& t = NewElement("Doomed");
  RectTransform& child = NewElement("Child", &t);
  RectTransform& other = NewElement("Other");
  Completions doomed, endless_doomed, survivor;
  manager.Animation(&t, MakeFrameTable({Pos({0, 600, 0})}), 1, 1, doomed.Count());
  manager.Animation(&child, AnimationPattern::frames_Flip, 1, 0, endless_doomed.Count());
  manager.Animation(&other, MakeFrameTable({Pos({0, 600, 0})}), 1, 1, survivor.Count());
  Step(10);
  engine::GameObject::Destroy(t.gameObject());  // the child goes with it
  EXPECT_EQ(doomed.size(), 0u);
  const int64_t next_frame = engine::Time::frameCount();
  Step();
  ASSERT_EQ(doomed.size(), 1u);
  ASSERT_EQ(endless_doomed.size(), 1u);
  EXPECT_EQ(doomed.frames[0], next_frame);
  EXPECT_EQ(survivor.size(), 0u);
  Step(60);
  EXPECT_EQ(doomed.size(), 1u);
  EXPECT_EQ(endless_doomed.size(), 1u);
  EXPECT_EQ(survivor.size(), 1u);
}

// An element already gone when the animation starts ends it at the next frame: the caller's own
// later steps run before the continuation.
TEST_F(AnimationManagerTest, AnAnimationOfAGoneElementCompletesAtTheNextFrameNotInsideTheCall) {
  AnimationManager manager;
  RectTransform& t = NewElement("Gone");
  engine::Ref<RectTransform> gone(&t);
  engine::GameObject::Destroy(t.gameObject());
  std::vector<std::string> order;
  manager.Animation(gone.get(), AnimationPattern::frames_OpenDialog, 0.2f, 1,
                    [&] { order.push_back("completion"); });
  manager.Animation(nullptr, AnimationPattern::frames_OpenDialog, 0.2f, 1,
                    [&] { order.push_back("completion of none"); });
  order.push_back("caller");
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"caller", "completion", "completion of none"}));
}

TEST_F(AnimationManagerTest, StopAllAnimationsStopsOnlyThisManagerWhereItStands) {
  AnimationManager manager, other_manager;
  RectTransform& t = NewElement("E");
  RectTransform& u = NewElement("U");
  Completions stopped, kept;
  manager.Animation(&t, MakeFrameTable({Scl({3, 3, 3})}), 1, 1, stopped.Count());
  manager.PaletteAnimation(NewGraphic("G"), AnimationPattern::colors_Flash, 1, 1, stopped.Count());
  other_manager.Animation(&u, MakeFrameTable({Scl({3, 3, 3})}), 1, 1, kept.Count());
  Step(30);
  manager.StopAllAnimations();
  const Vec3 where = t.localScale();
  EXPECT_GT(where.x, 1.5f);
  EXPECT_LT(where.x, 3.f);
  Step(60);
  EXPECT_EQ(t.localScale(), where);  // no further step, no snap
  EXPECT_EQ(stopped.size(), 0u);
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_EQ(u.localScale(), Vec3(3, 3, 3));
  // The manager is still usable afterwards.
  manager.Animation(&t, AnimationPattern::frames_Revert, 0.1f, 1, stopped.Count());
  Step(6);
  EXPECT_EQ(stopped.size(), 1u);
  EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
}

// Completion actions chain animations: one may stop its own manager and start the next.
TEST_F(AnimationManagerTest, ACompletionMayStopItsManagerAndStartTheNextAnimation) {
  AnimationManager manager;
  RectTransform& t = NewElement("E");
  Completions closed;
  manager.Animation(&t, AnimationPattern::frames_SwayVertical, 0.2f, 0);  // endless
  manager.Animation(&t, AnimationPattern::frames_OpenDialog, 0.2f, 1, [&] {
    manager.StopAllAnimations();
    manager.Animation(&t, AnimationPattern::frames_CloseDialog, 0.2f, 1, closed.Count());
  });
  Step(12);
  EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
  Step(12);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(t.localScale(), Vec3(0, 0, 0));
  const Vec3 p = t.localPosition();
  Step(30);
  EXPECT_EQ(t.localPosition(), p);  // the sway was stopped with the open
}

// Frames at which a wait of `seconds` started in some frame resumes: the first frame at which
// the frame steps since then add up to the wait, and at least the next one.
int FramesToWait(float seconds) {
  double elapsed = 0;
  int k = 0;
  do {
    elapsed += kDt;
    ++k;
  } while (elapsed < seconds);
  return k;
}

TEST_F(AnimationManagerTest, RandomIntervalPausesBeforeEveryKeyframe) {
  AnimationManager manager;
  RectTransform& t = NewElement("E");
  // The draws the routine will make, from the same seed.
  engine::Random::InitState(1234);
  std::vector<float> draws;
  for (int i = 0; i < 4; ++i) draws.push_back(engine::Random::Range(0.f, 5.f));
  engine::Random::InitState(1234);

  manager.AnimationLoopWithRandomInterval(&t, AnimationPattern::frames_Flip, 1, 5);
  std::vector<int> moving;  // frames (from 1) in which the rotation changed
  float last = t.localEulerAngles().y;
  int frames = 0;
  for (int i = 0; i < 4; ++i) frames += FramesToWait(draws[i]) + 30;
  for (int f = 1; f <= frames + 5; ++f) {
    Step();
    const float y = t.localEulerAngles().y;
    if (y != last) moving.push_back(f);
    last = y;
  }
  // Each keyframe (0.5 s = 30 frames) starts in the frame its pause ends and moves from the next.
  std::vector<int> expected;
  int start = 0;
  for (int i = 0; i < 4; ++i) {
    start += FramesToWait(draws[i]);
    for (int f = 1; f <= 30; ++f) expected.push_back(start + f);
    start += 30;
  }
  // The frames after the fourth keyframe belong to the next pause (or a short next keyframe).
  moving.resize(std::min(moving.size(), expected.size()));
  EXPECT_EQ(moving, expected);
  for (float d : draws) {
    EXPECT_GE(d, 0.f);
    EXPECT_LE(d, 5.f);
  }
}

TEST_F(AnimationManagerTest, AlphaFadesKeepTheStartColourAndEndExactlyOnTheTarget) {
  AnimationManager manager;
  TestGraphic* g = NewGraphic("G");
  g->set_color({0.2f, 0.4f, 0.6f, 1});
  Completions done;
  manager.AlphaAnimation(g, 0, 0.5f, done.Count());
  Step(15);
  EXPECT_NEAR(g->color().a, 0.5f, 1e-4);
  // Someone else's colour change during the fade is overwritten at the next frame.
  g->set_color({1, 0, 0, 1});
  Step();
  EXPECT_EQ(g->color().r, 0.2f);
  EXPECT_EQ(g->color().g, 0.4f);
  EXPECT_NEAR(g->color().a, 0.5f - kDt * 2, 1e-4);
  Step(13);
  EXPECT_EQ(done.size(), 0u);
  Step();  // 30 frames of 1/60 s reach 0.5 s
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(g->color(), Color(0.2f, 0.4f, 0.6f, 0));

  // A fade of no duration takes one frame and goes straight to its target.
  manager.AlphaAnimation(g, 0.75f, 0, done.Count());
  Step();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(g->color(), Color(0.2f, 0.4f, 0.6f, 0.75f));
}

TEST_F(AnimationManagerTest, PalettePassesEndExactlyOnTheLastColour) {
  AnimationManager manager;
  TestGraphic* g = NewGraphic("G");
  g->set_color({0.3f, 0.6f, 0.9f, 0.5f});
  Completions done;
  // 0.1 s per pass over two colours: 3 frames to black, 3 frames back to white.
  manager.PaletteAnimation(g, AnimationPattern::colors_Flash, 0.1f, 3, done.Count());
  Step();
  EXPECT_NEAR(g->color().r, 0.3f - 0.3f / 3, 1e-5);
  EXPECT_NEAR(g->color().a, 0.5f + 0.5f / 3, 1e-5);
  Step(2);
  EXPECT_EQ(g->color(), Color(0, 0, 0, 1));
  Step(3);
  EXPECT_EQ(g->color(), Color(1, 1, 1, 1));
  Step(11);
  EXPECT_EQ(done.size(), 0u);
  Step();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(g->color(), Color(1, 1, 1, 1));

  Completions never;
  manager.PaletteAnimation(g, AnimationPattern::colors_FeebleFlash, 0.5f, -1, never.Count());
  Step(30 * 20 + 15);
  EXPECT_EQ(never.size(), 0u);
  EXPECT_NEAR(g->color().r, 0.7f, 1e-4);  // halfway: at the feeble grey
}

// The UI's own images and texts are driven through their colour, as the fader's tip text and
// the flashing buttons are.
TEST_F(AnimationManagerTest, ImagesAndTextsOfTheUIFadeAndFlash) {
  AnimationManager manager;
  engine::Text* tip = engine::GameObject::Create("Text_Tips")->AddComponent<engine::Text>();
  engine::Image* button = engine::GameObject::Create("Button")->AddComponent<engine::Image>();
  tip->color = Color(0.1f, 0.2f, 0.3f, 0);
  button->tint = Color(0.5f, 0.5f, 0.5f, 1);  // a button's pressed tint is its own, untouched
  Completions faded, flashed;
  manager.AlphaAnimation(tip, 1, 0.25f, faded.Count());
  manager.PaletteAnimation(button, AnimationPattern::colors_FeebleFlash, 0.5f, 1, flashed.Count());
  Step(15);
  ASSERT_EQ(faded.size(), 1u);
  EXPECT_EQ(tip->color, Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(button->color, Color(0.7f, 0.7f, 0.7f, 1));  // the first colour, snapped
  Step(15);
  ASSERT_EQ(flashed.size(), 1u);
  EXPECT_EQ(button->color, Color(1, 1, 1, 1));
  EXPECT_EQ(button->tint, Color(0.5f, 0.5f, 0.5f, 1));
}

// An animation that meets an error (a colour the graphic refuses, a graphic destroyed under a
// fade, a completion that throws) ends alone: its completion still runs, the error is logged, and
// the manager's other animations go on.
TEST_F(AnimationManagerTest, AnErrorEndsOnlyItsAnimationRunsItsCompletionAndIsLogged) {
  std::vector<std::string> errors;
  engine::Log::SetListenerForTests([&](engine::LogLevel level, std::string_view message) {
    if (level == engine::LogLevel::Error) errors.emplace_back(message);
  });
  AnimationManager manager;
  TestGraphic* refusing = NewGraphic("Refusing");
  refusing->fail_after_writes = 4;
  TestGraphic* doomed = NewGraphic("Doomed");
  TestGraphic* gone = NewGraphic("Gone");
  engine::GameObject::Destroy(gone->gameObject());
  RectTransform& t = NewElement("E");
  Completions palette, alpha, doomed_palette, gone_alpha, survivor;
  manager.PaletteAnimation(refusing, AnimationPattern::colors_Flash, 1, -1, palette.Count());
  manager.AlphaAnimation(doomed, 0, 1, alpha.Count());
  manager.PaletteAnimation(doomed, AnimationPattern::colors_FeebleFlash, 1, -1,
                           doomed_palette.Count());
  manager.AlphaAnimation(nullptr, 0, 1, gone_alpha.Count());
  manager.Animation(&t, AnimationPattern::frames_Revert, 0.1f, 1,
                    [] { throw std::runtime_error("a completion that fails"); });
  manager.Animation(&t, MakeFrameTable({Pos({60, 0, 0})}), 1, 1, survivor.Count());
  Step(3);
  EXPECT_EQ(gone_alpha.size(), 1u);  // at the first frame, not inside the call
  engine::GameObject::Destroy(doomed->gameObject());
  Step(2);
  EXPECT_EQ(palette.size(), 1u);
  EXPECT_EQ(alpha.size(), 1u);
  EXPECT_EQ(doomed_palette.size(), 1u);
  EXPECT_EQ(refusing->writes, 4);
  Step(60);
  EXPECT_EQ(palette.size() + alpha.size() + doomed_palette.size() + gone_alpha.size(), 4u);
  EXPECT_EQ(survivor.size(), 1u);
  EXPECT_GE(t.localPosition().x, 60.f);
  EXPECT_EQ(manager.running(), 0u);
  // The graphic missing at the start, the two under the destroyed one, the refusal, the throw.
  auto logged = [&](std::string_view what) {
    return std::count_if(errors.begin(), errors.end(),
                         [&](const std::string& e) { return e.find(what) != std::string::npos; });
  };
  EXPECT_EQ(errors.size(), 5u);
  EXPECT_EQ(logged("destroyed or missing graphic"), 3);
  EXPECT_EQ(logged("graphic refused its colour"), 1);
  EXPECT_EQ(logged("a completion that fails"), 1);
  engine::Log::SetListenerForTests(nullptr);
}

// A manager's owner going away takes its animations along: their completions belonged to it. The
// owner may even go away inside one of its own completions.
TEST_F(AnimationManagerTest, DestroyingAManagerStopsItsAnimations) {
  RectTransform& t = NewElement("E");
  Completions done;
  {
    AnimationManager manager;
    manager.Animation(&t, AnimationPattern::frames_CloseDialog, 0.2f, 1, done.Count());
    Step(3);
  }
  const Vec3 where = t.localScale();
  Step(30);
  EXPECT_EQ(done.size(), 0u);
  EXPECT_EQ(t.localScale(), where);

  auto owned = std::make_unique<AnimationManager>();
  RectTransform& u = NewElement("U");
  owned->Animation(&u, MakeFrameTable({Pos({1, 0, 0})}), 0.1f, 0);
  owned->Animation(&u, AnimationPattern::frames_Revert, 0.05f, 1, [&] { owned.reset(); });
  owned->Animation(&u, MakeFrameTable({Pos({0, 1, 0})}), 0.1f, 0, done.Count());
  Step(3);
  EXPECT_EQ(owned, nullptr);
  const Vec3 stopped_at = u.localPosition();
  Step(30);
  EXPECT_EQ(u.localPosition(), stopped_at);
  EXPECT_EQ(done.size(), 0u);
}

// A screen script owns its manager as a member: the script goes when its scene does (freed at
// the end of the frame, or by an engine reset), and takes the manager's host along.
class ScriptWithAnimations : public engine::Component {
 public:
  AnimationManager animation_manager;
};

TEST_F(AnimationManagerTest, AScriptsOwnManagerGoesWithTheScript) {
  auto* script = engine::GameObject::Create("Screen")->AddComponent<ScriptWithAnimations>();
  RectTransform& t = NewElement("E");
  Completions done;
  script->animation_manager.Animation(&t, AnimationPattern::frames_SwayVertical, 0.2f, 0,
                                      done.Count());
  engine::Ref<Actor> host(&script->animation_manager.actor());
  Step(2);
  engine::GameObject::Destroy(script->gameObject());
  Step();
  EXPECT_FALSE(host);
  const Vec3 p = t.localPosition();
  Step(20);
  EXPECT_EQ(t.localPosition(), p);
  EXPECT_EQ(done.size(), 0u);

  // Also when the engine frees everything at once.
  auto* other = engine::GameObject::Create("Screen")->AddComponent<ScriptWithAnimations>();
  other->animation_manager.Animation(&t, AnimationPattern::frames_Flip, 1, 0);
  Step();
  engine::Engine::ResetForTests();
  Step();
}

// Static managers are built before the engine runs and outlive test resets: the host is made on
// first use and made anew when the engine destroyed it.
TEST_F(AnimationManagerTest, AManagerRebuildsItsHostWhenTheEngineDestroyedIt) {
  static AnimationManager manager;  // as a static field of a manager class
  RectTransform& t = NewElement("E");
  Actor* first = &manager.actor();
  EXPECT_EQ(first->gameObject()->scene(), t.gameObject()->scene());  // the run-long scene
  engine::Engine::ResetForTests();
  RectTransform& u = NewElement("U");
  u.set_localScale({0, 0, 0});
  Completions done;
  manager.Animation(&u, AnimationPattern::frames_Revert, 0.1f, 1, done.Count());
  Step(6);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(u.localScale(), Vec3(1, 1, 1));

  // Someone stopping every routine on the host ends the animations, and the manager recovers.
  manager.Animation(&u, MakeFrameTable({Pos({10, 0, 0})}), 0.1f, 0, done.Count());
  Step(3);
  manager.actor().StopAllRoutines();
  Step(3);
  const Vec3 stopped_at = u.localPosition();
  Step(3);
  EXPECT_EQ(u.localPosition(), stopped_at);
  manager.Animation(&u, AnimationPattern::frames_SwayVertical, 0.2f, 1, done.Count());
  Step(12);
  EXPECT_EQ(done.size(), 2u);
  EXPECT_EQ(u.localPosition(), Vec3(0, 0, 0));
}

}  // namespace
}  // namespace jewelkin
