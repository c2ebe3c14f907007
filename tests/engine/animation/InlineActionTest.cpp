#include "engine/animation/InlineAction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

using Action80 = InlineAction<80>;

// A completion with a large capture that writes down where it ran from.
struct Wide {
  std::array<char, 64> bytes{};
  const void** ran_at;
  void operator()() const { *ran_at = this; }
};

bool Inside(const void* p, const Action80& a) {
  const auto* b = reinterpret_cast<const unsigned char*>(&a);
  const auto* q = static_cast<const unsigned char*>(p);
  return q >= b && q < b + sizeof a;
}

TEST(InlineActionTest, ALargeCaptureIsKeptAndRunInsideTheActionAndFollowsItsMoves) {
  const void* ran_at = nullptr;
  Action80 a = Wide{{}, &ran_at};
  a();
  EXPECT_TRUE(Inside(ran_at, a));  // a std::function would have put 72 bytes on the heap

  Action80 b = std::move(a);
  EXPECT_FALSE(a);
  ran_at = nullptr;
  a();  // moved from: empty, does nothing
  EXPECT_EQ(ran_at, nullptr);
  b();
  EXPECT_TRUE(Inside(ran_at, b));

  // Records holding actions move when a vector grows: each keeps its own capture.
  std::vector<Action80> many;
  std::vector<int> order;
  for (int i = 0; i < 20; ++i) many.emplace_back([&order, i] { order.push_back(i); });
  for (Action80& x : many) x();
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST(InlineActionTest, CapturesAreReleasedOnceWhenTheActionIsResetReplacedOrDestroyed) {
  auto held = std::make_shared<int>(0);
  {
    Action80 a = [held] { ++*held; };
    Action80 b = std::move(a);
    EXPECT_EQ(held.use_count(), 2);  // moved, not copied
    b();
    EXPECT_EQ(*held, 1);
    b = [] {};  // the old capture goes when replaced
    EXPECT_EQ(held.use_count(), 1);
    b = [held] {};
    EXPECT_EQ(held.use_count(), 2);
  }
  EXPECT_EQ(held.use_count(), 1);
  Action80 c = [held] {};
  c = nullptr;
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_FALSE(c);
}

TEST(InlineActionTest, EmptySourcesMakeAnEmptyAction) {
  const std::function<void()> none;
  void (*null_function)() = nullptr;
  Action80 empties[] = {Action80(nullptr), Action80(none), Action80(null_function), Action80()};
  for (Action80& a : empties) {
    EXPECT_FALSE(a);
    a();  // does nothing
  }
  int runs = 0;
  const std::function<void()> some = [&runs] { ++runs; };
  Action80 a = some;  // a std::function is one more callable
  EXPECT_TRUE(a);
  a();
  EXPECT_EQ(runs, 1);
}

struct Owner : Component {
  int done = 0;
};

using InlineActionBindTest = EngineTest;

TEST_F(InlineActionBindTest, AnActionBoundToItsOwnerRunsOnlyWhileTheOwnerLives) {
  GameObject* go = GameObject::Create("Owner");
  Owner* owner = go->AddComponent<Owner>();
  std::array<int, 8> extra{1, 2, 3, 4, 5, 6, 7, 8};
  Action80 a = Bind(owner, [extra](Owner& o) { o.done += extra[7]; });
  a();
  EXPECT_EQ(owner->done, 8);
  int fallback = 0;
  Action80 b = Bind(owner, [](Owner& o) { ++o.done; }).OrElse([&fallback] { ++fallback; });
  GameObject::Destroy(go);  // the owner reads as gone at once
  a();
  b();
  EXPECT_EQ(owner->done, 8);  // the memory lives to the end of the frame, untouched
  EXPECT_EQ(fallback, 1);
  Frames(1);  // and its memory goes
  a();
  b();
  EXPECT_EQ(fallback, 2);
}

}  // namespace
