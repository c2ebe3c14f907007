#include "engine/core/Bind.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Assets.h"
#include "engine/routine/Routine.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempDir.h"

using namespace engine;

namespace {

struct Screen : Component {
  std::vector<std::string> calls;
  void Done() { calls.emplace_back("done"); }
  void Value(float v) { calls.push_back("value " + std::to_string(static_cast<int>(v))); }
};

struct Runner : Component {};

struct BindTest : EngineTest {
  TempDir assets;
  Screen* screen = nullptr;
  Ref<Screen> handle;
  void SetUp() override {
    EngineTest::SetUp();
    assets.Write("Scenes/Next.json", R"({"name":"Canvas"})");
    Assets::SetOverlay(assets.path);
    screen = GameObject::Create("Screen")->AddComponent<Screen>();
    handle = screen;
  }
  void TearDown() override {
    EngineTest::TearDown();
    Assets::SetOverlay({});
  }
};

TEST_F(BindTest, RunsTheOwnersActionWhileItLivesAndNothingOnceItIsDestroyed) {
  auto done = Bind(screen, &Screen::Done);
  auto with_value = Bind(screen, &Screen::Value);
  auto lambda = Bind(screen, [](Screen& s, int n) { s.calls.push_back("n " + std::to_string(n)); });
  done();
  done();  // a copy or the same completion may run again; each run looks at the owner
  with_value(2.f);
  lambda(7);
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"done", "done", "value 2", "n 7"}));
  EXPECT_TRUE(done.ownerAlive());

  GameObject::Destroy(screen->gameObject());
  // The memory lives to the end of the frame; the completion already sees the owner gone.
  done();
  with_value(3.f);
  lambda(8);
  EXPECT_EQ(screen->calls.size(), 4u);
  EXPECT_FALSE(done.ownerAlive());
  Frames(1);  // now the memory is gone too
  done();
  lambda(9);
  EXPECT_FALSE(handle);
}

TEST_F(BindTest, FallbackRunsOnlyWithTheOwnerGone) {
  int fallbacks = 0;
  std::function<void()> completion = Bind(screen, &Screen::Done).OrElse([&] { ++fallbacks; });
  completion();
  EXPECT_EQ(screen->calls.size(), 1u);
  EXPECT_EQ(fallbacks, 0);
  GameObject::Destroy(screen->gameObject());
  Frames(1);
  completion();
  completion();
  EXPECT_EQ(fallbacks, 2);
}

// Every pending form the engine offers: the owner is destroyed before its completion comes due.
struct Pending {
  const char* form;
  // Asks for `completion` to run later; returns what makes it due (nothing when time does).
  std::function<std::function<void()>(std::function<void()> completion)> ask;
};

TEST_F(BindTest, PendingCompletionsOfADestroyedOwnerDoNotRun) {
  auto* runner = GameObject::Create("Runner")->AddComponent<Runner>();
  Event<> clicked;
  const std::vector<Pending> forms = {
      {"scene load",
       [](std::function<void()> c) {
         SceneManager::LoadSceneAsync("Next", std::move(c));
         return std::function<void()>{};
       }},
      {"routine wait on another object",
       [runner](std::function<void()> c) {
         runner->StartRoutine([](std::function<void()> then) -> Routine {
           co_await Seconds{0.1f};
           then();
         }(std::move(c)));
         return std::function<void()>{};
       }},
      {"event listener",
       [&clicked](std::function<void()> c) {
         clicked += std::move(c);
         return std::function<void()>{[&clicked] { clicked(); }};
       }},
  };
  for (const bool destroy : {false, true}) {
    for (const Pending& p : forms) {
      SCOPED_TRACE(std::string(p.form) + (destroy ? ", owner destroyed" : ", owner alive"));
      auto* owner = GameObject::Create("Owner")->AddComponent<Screen>();
      Ref<Screen> alive = owner;
      int runs = 0;
      std::function<void()> fire = p.ask(Bind(owner, [&runs](Screen&) { ++runs; }));
      if (destroy) GameObject::Destroy(owner->gameObject());
      Frames(10);  // the memory of a destroyed owner is gone after the first
      if (fire) fire();
      EXPECT_EQ(runs, destroy ? 0 : 1);
      EXPECT_EQ(static_cast<bool>(alive), !destroy);
      if (!destroy) GameObject::Destroy(owner->gameObject());
      clicked.Clear();
      SceneManager::UnloadScene("Next");
      Frames(1);
    }
  }
  // A value-carrying event: the argument reaches the owner, and a destroyed owner is passed by.
  Event<float> changed;
  auto* owner = GameObject::Create("Owner")->AddComponent<Screen>();
  changed += Bind(owner, &Screen::Value);
  changed(4.f);
  EXPECT_EQ(owner->calls, std::vector<std::string>{"value 4"});
  GameObject::Destroy(owner->gameObject());
  Frames(1);
  changed(5.f);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
