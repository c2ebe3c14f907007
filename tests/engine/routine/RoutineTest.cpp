/*
 * Checks when and in which order routines run by having them append words, often tagged with the
 * frame number, to one shared trace. Each test starts routines on a host component, steps whole
 * frames through the fixture, then compares the full trace, so an extra, missing or misplaced
 * resume shows up. A started routine runs at once up to its first wait, which is why words appear
 * before any frame has been stepped. The later tests cover ends other than a normal return:
 * exceptions, stops and a destroyed host.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Time.h"
#include "engine/routine/Scheduler.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

struct Host : Component {};

// Outlives the single test, so SetUp must empty it.
std::string g_trace;

void Mark(const std::string& s) {
  g_trace += s + " ";
}

std::string FrameTag() {
  return std::to_string(Time::frameCount());
}

struct Routines : EngineTest {
  Host* host = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    g_trace.clear();
    host = GameObject::Create("Host")->AddComponent<Host>();
  }
};

// The name is taken by value because the coroutine outlives the call; a reference to the caller's
// temporary would dangle after the first wait. It waits after its last mark too, so it needs one
// more resume to end.
Routine Ticker(std::string name, int n) {
  for (int i = 0; i < n; ++i) {
    Mark(name + FrameTag());
    co_await NextFrame{};
  }
}

}  // namespace

TEST_F(Routines, RunAtOnceThenOncePerFrameInStartOrder) {
  host->StartRoutine(Ticker("a", 3));
  host->StartRoutine(Ticker("b", 2));
  EXPECT_EQ(g_trace, "a0 b0 ");
  Frames(3);  // started before frame 0, so each resumes first in frame 0
  EXPECT_EQ(g_trace, "a0 b0 a0 b0 a1 ");
}

TEST_F(Routines, SecondsCountScaledGameTimeAtTheFixedStep) {
  struct Case {
    float seconds, scale;
    int frames;  // the frame (counted from 1) on which the routine resumes
  };
  // 6 frames of 1/60 s reach 0.1 s; at half speed it takes 12; zero still waits one frame.
  for (Case c : {Case{0.1f, 1, 6}, Case{0.5f, 1, 30}, Case{0.1f, 0.5f, 12}, Case{0, 1, 1},
                 Case{1.0f / 60, 1, 1}}) {
    // Every case counts from a fresh engine and so makes its own host.
    Engine::ResetForTests();
    Time::set_timeScale(c.scale);
    Host* h = GameObject::Create("H")->AddComponent<Host>();
    int resumedAt = -1;
    // State comes in as parameters, which are copied into the coroutine's frame; captures would
    // stay in the lambda object.
    auto wait = [](float s, int* out) -> Routine {
      const int64_t start = Time::frameCount();
      co_await Seconds{s};
      *out = static_cast<int>(Time::frameCount() - start) + 1;
    };
    h->StartRoutine(wait(c.seconds, &resumedAt));
    // The cap of 40 lies above the longest expected wait, 30; a routine that never resumes leaves
    // -1 and fails.
    for (int f = 0; f < 40 && resumedAt < 0; ++f) Frames(1);
    EXPECT_EQ(resumedAt, c.frames) << c.seconds << " s at scale " << c.scale;
  }
}

TEST_F(Routines, UntilIsCheckedFromTheNextFrame) {
  bool open = true;
  auto r = [](bool* flag) -> Routine {
    co_await Until{[flag] { return *flag; }};
    Mark("passed" + FrameTag());
  };
  host->StartRoutine(r(&open));
  EXPECT_EQ(g_trace, "");  // even a condition that already holds waits for a frame
  open = false;
  Frames(3);
  EXPECT_EQ(g_trace, "");
  open = true;
  Frames(1);
  // Frames 0 to 2 see a closed flag, so the fourth step, frame 3, is the first to pass.
  EXPECT_EQ(g_trace, "passed3 ");
}

TEST_F(Routines, NestedRoutineRunsToItsEndInsideItsParent) {
  auto outer = []() -> Routine {
    Mark("outer" + FrameTag());
    co_await Ticker("in", 2);
    Mark("back" + FrameTag());
    co_await NextFrame{};
    Mark("end" + FrameTag());
  };
  host->StartRoutine(outer());
  Frames(3);
  // The child's last wait ends in frame 1 and the parent goes on in that same frame, hence back1
  // rather than back2.
  EXPECT_EQ(g_trace, "outer0 in0 in0 back1 end2 ");
}

TEST_F(Routines, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
  auto bad = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("keyframe table missing");
  };
  host->StartRoutine(bad());
  host->StartRoutine(Ticker("ok", 3));
  Frames(3);
  EXPECT_EQ(g_trace, "ok0 ok0 ok1 ");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("keyframe table missing"), std::string::npos);
  EXPECT_NE(errors[0].find("Host"), std::string::npos);
  EXPECT_EQ(Scheduler::count(), 0u);
}

TEST_F(Routines, StoppedAllAtOnceOrWithTheirHost) {
  Host* other = GameObject::Create("Other")->AddComponent<Host>();
  host->StartRoutine(Ticker("a", 10));
  const RoutineId b = host->StartRoutine(Ticker("b", 10));
  other->StartRoutine(Ticker("o", 10));
  Frames(1);
  host->StopRoutine(b);
  Frames(1);
  host->StopAllRoutines();
  Frames(1);
  GameObject::Destroy(other->gameObject());
  Frames(1);
  // b is stopped after frame 0, a after frame 1, and o loses its host after frame 2.
  EXPECT_EQ(g_trace, "a0 b0 o0 a0 b0 o0 a1 o1 o2 ");
  EXPECT_EQ(Scheduler::count(), 0u);
}

// A completion action may stop every routine of its own host from inside one of them, or
// destroy the host: the running routine ends at its next wait and nothing is freed under it.
TEST_F(Routines, StoppingItsOwnHostFromInsideIsSafe) {
  auto self = [](Host* h, bool destroy) -> Routine {
    Mark("before");
    co_await NextFrame{};
    // Lives in the coroutine's frame, so marking it after the stop shows that the frame still
    // exists.
    std::string local = "still here";
    if (destroy)
      GameObject::Destroy(h->gameObject());
    else
      h->StopAllRoutines();
    Mark(local);
    co_await NextFrame{};
    Mark("never");
  };
  host->StartRoutine(self(host, false));
  host->StartRoutine(Ticker("t", 5));
  Frames(3);
  Host* doomed = GameObject::Create("Doomed")->AddComponent<Host>();
  doomed->StartRoutine(self(doomed, true));
  Frames(3);
  // t never gets a second mark: the routine started before it resumes first in frame 0 and stops
  // it.
  EXPECT_EQ(g_trace, "before t0 still here before still here ");
}

TEST_F(Routines, RoutineStartedDuringTheRoutinePhaseWaitsForTheNextFrame) {
  auto spawner = [](Host* h) -> Routine {
    co_await NextFrame{};
    Mark("spawn" + FrameTag());
    h->StartRoutine(Ticker("child", 2));
  };
  host->StartRoutine(spawner(host));
  Frames(3);
  // The child's first part runs inside StartRoutine, giving child0. Resuming it again in frame 0
  // would give a second child0.
  EXPECT_EQ(g_trace, "spawn0 child0 child1 ");
}
