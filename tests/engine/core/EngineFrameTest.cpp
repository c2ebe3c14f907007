/*
 * Steps the engine by hand and checks what a frame does and how a run is set up and ended.
 * Components, a routine and phase hooks append words to a string that is compared whole, so a
 * wrong order, a missing call and a repeated one all show. Hooks stay registered until removed by
 * their id, and some refer to a test's local variables, so the tests remove them before those go
 * out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/platform/Time.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempDir.h"

using namespace engine;

namespace {
std::string g_order;
struct Script : Component {
  void Start() override { g_order += "start "; }
  void Update() override { g_order += "update "; }
  void OnDestroy() override { g_order += "destroyed "; }
};
}  // namespace

TEST_F(EngineTest, FramePhasesRunInOrder) {
  g_order.clear();
  const int input = Engine::AddHook(EnginePhase::Input, [] { g_order += "input "; });
  const int layout = Engine::AddHook(EnginePhase::Layout, [] { g_order += "layout "; });
  const int draw = Engine::AddHook(EnginePhase::Draw, [] { g_order += "draw "; });
  GameObject* o = GameObject::Create("O");
  Script* s = o->AddComponent<Script>();
  // The lambda captures nothing on purpose: it is a temporary destroyed after this statement,
  // while the coroutine lives on and would be left with dangling captures. It waits before its
  // first word, so nothing is logged outside Step.
  s->StartRoutine([]() -> Routine {
    for (;;) {
      co_await NextFrame{};
      g_order += "routine ";
    }
  }());
  Engine::Step();
  EXPECT_EQ(g_order, "input start routine update layout draw ");
  g_order.clear();
  GameObject::Destroy(o);
  Engine::Step();
  // Neither update nor routine appears: a destroyed object stops at once, and its OnDestroy comes
  // after the draw phase of the next frame.
  EXPECT_EQ(g_order, "input layout draw destroyed ");
  Engine::RemoveHook(input);
  Engine::RemoveHook(layout);
  Engine::RemoveHook(draw);
  g_order.clear();
  Engine::Step();
  EXPECT_EQ(g_order, "");
}

TEST_F(EngineTest, TimeAndTheFixedClockAdvanceWithFrames) {
  Clock::SetFixed({2026, 1, 1, 8, 59, 59, 0});
  Time::set_timeScale(2);
  Frames(30);  // 0.5 s of real steps, 1 s of game time
  EXPECT_EQ(Time::frameCount(), 30);
  EXPECT_NEAR(Time::time(), 1.0, 1e-5);
  // The fixed clock follows scaled time: one game second takes it to 9:00:00, where the real half
  // second would leave it at 8:59:59.
  EXPECT_EQ(Clock::Now(), (LocalDateTime{2026, 1, 1, 9, 0, 0, 0}));
}

TEST_F(EngineTest, RunStopsOnQuitWithItsStatus) {
  int frames = 0;
  const int hook = Engine::AddHook(EnginePhase::Draw, [&] {
    // Quitting during the fifth draw lets no sixth frame draw, and Run returns the status given
    // here.
    if (++frames == 5) App::Quit(3);
  });
  EXPECT_EQ(Engine::Run(), 3);
  EXPECT_EQ(frames, 5);
  Engine::RemoveHook(hook);
}

TEST_F(EngineTest, AHookMayAddHooksAndRemoveItselfWhileRunning) {
  // The running hook's own function must survive both (the sanitizer build catches a slip).
  std::string seen;
  // Captured by reference because the id exists only once AddHook has returned; the hook reads it
  // later, during Step.
  int self = 0;
  std::vector<int> added;
  self = Engine::AddHook(EnginePhase::Input, [&] {
    // Enough additions to make a growing array move its elements, which would destroy the running
    // function if it were called in place.
    for (int i = 0; i < 64; ++i)
      added.push_back(Engine::AddHook(EnginePhase::Layout, [&seen] { seen += "l"; }));
    Engine::RemoveHook(self);
    seen += "i";
  });
  Engine::Step();
  Engine::Step();
  // Layout hooks added during Input already run in that same frame: 64 calls in each of the two
  // frames, and a single "i" from the hook that removed itself.
  EXPECT_EQ(seen, "i" + std::string(64, 'l') + std::string(64, 'l'));
  for (int id : added) Engine::RemoveHook(id);
}

TEST(EngineArguments, ParseTheDriverOptions) {
  std::string error;
  // The argument after an option is its value even when it begins with a dash: "-5" is the seed
  // and "-" the script.
  auto o = Engine::ParseArguments({"--headless", "--data-dir", "/tmp/d", "--assets-overlay", "ov",
                                   "--clock", "2026-12-23T10:00:00", "--seed", "-5", "--script",
                                   "-", "--frames", "10", "--size", "1080x1920", "-h"},
                                  error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->assetsOverlay, "ov");
  EXPECT_EQ(o->clock->hour, 10);
  EXPECT_EQ(o->seed, -5);
  EXPECT_EQ(o->script, "-");
  EXPECT_EQ(o->frames, 10);
  EXPECT_EQ(o->size, (Vec2{1080, 1920}));
  EXPECT_TRUE(o->help);
  for (auto bad : {std::vector<std::string>{"--seed", "x"},
                   {"--seed"},
                   {"--clock", "2026-02-30T00:00:00"},
                   {"--frames", "-1"},
                   {"--bogus"},
                   {"--size", "540"},
                   {"--size", "0x10"},
                   {"--seed", "99999999999"}}) {
    error.clear();
    EXPECT_FALSE(Engine::ParseArguments(bad, error)) << bad[0];
    EXPECT_FALSE(error.empty()) << bad[0];
  }
}

// The same options give the same run: with a fixed clock and no seed, the generator starts the
// same way each time.
TEST_F(EngineTest, InitWithAFixedClockIsRepeatable) {
  TempDir dir;
  EngineOptions options;
  options.headless = true;
  options.dataDir = dir.path;
  options.clock = LocalDateTime{2026, 12, 23, 9, 0, 0, 0};
  uint32_t draws[2][3];
  for (auto& run : draws) {
    // Init must restart the generator each time; otherwise the second row would continue the first
    // sequence instead of repeating it.
    ASSERT_TRUE(Engine::Init(options));
    for (uint32_t& d : run) d = Random::NextUInt32();
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(draws[0][i], draws[1][i]);
  options.seed = 77;
  ASSERT_TRUE(Engine::Init(options));
  const uint32_t seeded = Random::NextUInt32();
  // Seeding directly with the same number must give the same first draw as the seed passed through
  // the options.
  Random::InitState(77);
  EXPECT_EQ(seeded, Random::NextUInt32());
  EXPECT_EQ(App::screenSize(), (Vec2{540, 960}));
  // The folder is removed when dir goes out of scope, so the log's data folder is set to an empty
  // path before that.
  Log::SetDataDir({});
  Prefs::ResetForTests();
}

// The engine names no game of its own: without a data folder it needs the game's name.
TEST_F(EngineTest, InitWithoutADataFolderNeedsTheGamesName) {
  EngineOptions options;
  options.headless = true;
  EXPECT_FALSE(Engine::Init(options));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("gave no name"), std::string::npos) << errors[0];
}
