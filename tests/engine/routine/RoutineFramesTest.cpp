/*
 * Tests the pool that hands out routine frames from free lists, one list per size class, with
 * classes doubling from kSmallest to kLargest. The lists and the heapFrames count are shared
 * state, so each test starts with the lists emptied and compares heapFrames with a value it read
 * itself. The first three tests call the pool directly; the last reaches it through routines
 * started on a component.
 */
#include "engine/routine/RoutineFrames.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/routine/Scheduler.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

struct Host : Component {};

struct Frames_ : EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    RoutineFrames::Release();
  }
};

// Each call runs the same coroutine body, so its frame has the same size whatever the argument,
// and a frame from Waits(2) can serve Waits(5).
Routine Waits(int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
}

}  // namespace

TEST_F(Frames_, AFrameGivenBackIsTakenAgainByAnyFrameOfItsClassOnly) {
  const long heap = RoutineFrames::heapFrames();
  void* a = RoutineFrames::Take(100);
  EXPECT_EQ(RoutineFrames::heapFrames(), heap + 1);
  RoutineFrames::Give(a, 100);
  EXPECT_EQ(RoutineFrames::freeCount(128), 1u);
  EXPECT_EQ(RoutineFrames::freeCount(64), 0u);
  void* b = RoutineFrames::Take(128);  // the same class: the same memory, nothing new
  EXPECT_EQ(b, a);
  EXPECT_EQ(RoutineFrames::heapFrames(), heap + 1);
  // 129 is one byte past the 128 class, so it rounds up to 256.
  void* c = RoutineFrames::Take(129);  // the next class has none free
  EXPECT_NE(c, a);
  EXPECT_EQ(RoutineFrames::heapFrames(), heap + 2);
  RoutineFrames::Give(b, 128);
  RoutineFrames::Give(c, 129);
  EXPECT_EQ(RoutineFrames::freeCount(128), 1u);
  EXPECT_EQ(RoutineFrames::freeCount(256), 1u);
}

TEST_F(Frames_, ReserveTopsUpEveryClassUpToTheLargestAsked) {
  // Leaves one frame in the 256 class, so Reserve has to add only two there to reach three.
  RoutineFrames::Give(RoutineFrames::Take(200), 200);  // one already free is counted
  RoutineFrames::Reserve(300, 3);
  struct Case {
    size_t bytes, free;
  };
  // The sizes straddle class edges: 300 rounds up to 512, so 512 is the last class filled, and 513
  // already falls outside it.
  for (Case c : {Case{1, 3}, Case{64, 3}, Case{65, 3}, Case{256, 3}, Case{512, 3}, Case{513, 0},
                 Case{RoutineFrames::kLargest, 0}, Case{RoutineFrames::kLargest + 1, 0}})
    EXPECT_EQ(RoutineFrames::freeCount(c.bytes), c.free) << c.bytes << " bytes";
  const long heap = RoutineFrames::heapFrames();
  std::vector<void*> taken;
  for (int i = 0; i < 3; ++i) taken.push_back(RoutineFrames::Take(300));
  EXPECT_EQ(RoutineFrames::heapFrames(), heap);  // three reserved, three taken
  taken.push_back(RoutineFrames::Take(300));
  EXPECT_EQ(RoutineFrames::heapFrames(), heap + 1);
  // The count given to Reserve is no cap: the fourth frame joins the list too.
  for (void* f : taken) RoutineFrames::Give(f, 300);
  EXPECT_EQ(RoutineFrames::freeCount(300), 4u);
}

TEST_F(Frames_, LargeFramesGoBackToTheHeapAndReleaseEmptiesTheLists) {
  const size_t large = RoutineFrames::kLargest + 1;
  const long heap = RoutineFrames::heapFrames();
  RoutineFrames::Give(RoutineFrames::Take(large), large);
  // Counts as a second heap frame because the first was not kept for reuse.
  RoutineFrames::Give(RoutineFrames::Take(large), large);
  EXPECT_EQ(RoutineFrames::heapFrames(), heap + 2);
  EXPECT_EQ(RoutineFrames::freeCount(large), 0u);
  RoutineFrames::Reserve(RoutineFrames::kLargest, 1);
  RoutineFrames::Release();
  for (size_t bytes = RoutineFrames::kSmallest; bytes <= RoutineFrames::kLargest; bytes *= 2)
    EXPECT_EQ(RoutineFrames::freeCount(bytes), 0u) << bytes;
}

// Routines take their frames from the pool: once some have run and been collected, as many again
// take nothing from the heap, and routines whose host goes give theirs back when collected.
TEST_F(Frames_, RoutinesReuseTheFramesOfCollectedOnes) {
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
  for (int i = 0; i < 4; ++i) host->StartRoutine(Waits(2));
  Frames(3);
  ASSERT_EQ(Scheduler::count(), 0u);
  const long heap = RoutineFrames::heapFrames();
  for (int i = 0; i < 4; ++i) host->StartRoutine(Waits(5));
  EXPECT_EQ(RoutineFrames::heapFrames(), heap);
  // Summed over the classes, since the test does not know which one a Waits frame falls in.
  size_t free_before = 0;
  for (size_t bytes = RoutineFrames::kSmallest; bytes <= RoutineFrames::kLargest; bytes *= 2)
    free_before += RoutineFrames::freeCount(bytes);
  GameObject::Destroy(host->gameObject());  // the scene ends with the four still waiting
  // The frames come back during this step, not at the Destroy call alone.
  Frames(1);
  EXPECT_EQ(Scheduler::count(), 0u);
  size_t free_after = 0;
  for (size_t bytes = RoutineFrames::kSmallest; bytes <= RoutineFrames::kLargest; bytes *= 2)
    free_after += RoutineFrames::freeCount(bytes);
  EXPECT_EQ(free_after, free_before + 4);
}
