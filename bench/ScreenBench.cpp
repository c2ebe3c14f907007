// Every screen of the game, headless at 540 x 960 and the fixed frame step, reached the way a
// player reaches it (the driver's own commands: taps on the buttons, waits, typed names) from
// prepared records that open every screen:
//   title (a new player), the opening narration, then over a record with the tutorial over, keys,
//   XP and a boss-rush record: the main menu with its status header, the collection grid and its
//   member list, the box room, skill ranks, quests, options, the adventure map and a normal
//   battle; over records of strong members the boss rush and, at a world's last chapter, the
//   world boss.
// Per screen, once its opening animations are over, 300 frames are timed one by one, each the
// engine's step (input, routines, updates, layout) plus the draw list a window would get:
//   median_ms, worst_ms  the frame's logic + layout + draw list   (goal: worst <= 1 ms)
//   worst_cpu_ms         the worst frame's own CPU time (what the scheduler of a shared machine
//                        took from the wall-clock worst left out)
//   allocs_median, allocs_max, alloc_frames   heap allocations per frame and how many of the
//                        frames allocated at all               (goal: 0 on a steady screen)
//   sw_median_ms         the same frame drawn by SDL's software renderer at 540 x 960 (goal 8 ms)
//   quads, draw_calls    of that frame
// and the start-up data load: sounds, options, the first scene and the frames until the title
// is ready, from cold stores (goal: 50 ms), with the catalogue steps timed apart.
//   build/bench/ScreenBench                 the table, as Markdown after the benchmark output
//   SCREENBENCH_SHOTS=DIR build/bench/ScreenBench   also writes DIR/<screen>.png of the frame the
//                        software renderer drew (to compare pictures before and after a change)
//   SCREENBENCH_SDL_ONLY=1   draws through SDL's renderer alone, without the backend's shortcuts
//   SCREENBENCH_PROFILE=1    the costliest quads of each screen's software frame
//   SCREENBENCH_ALLOC_TRACE=SCREEN[@FRAME]   call stacks of a screen's allocations (SCREEN@* all
//                        of its timed frames')
//   SCREENBENCH_ALLOC_FRAMES=1     each frame that allocates, with its count
//   SCREENBENCH_STARTUP_FRAMES=1   each start-up frame's time
//   SCREENBENCH_CHECK_ALLOCATIONS=1   exit status 1 when a frame allocates beyond its screen's
//                        allowance (kAllowances; frames that write the record excepted): CTest
//                        runs it so (bench.ScreenBench.allocations)
// Build with -DCMAKE_BUILD_TYPE=RelWithDebInfo (as ./test does) before reading the figures.
#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "engine/audio/Audio.h"
#include "engine/automation/AutomationHooks.h"
#include "engine/automation/ScriptCommand.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteStore.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/audio/Sounds.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/Options.h"
#include "game/presentation/SceneController.h"
#include "game/state/CompressionManager.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace {
std::atomic<long> gAllocations{0};
// SCREENBENCH_ALLOC_TRACE=SCREEN: the call stacks of the first allocations in that screen's
// timed frames go to standard error (addresses; resolve them with addr2line -f -C -e).
std::atomic<int> gTraceLeft{0};
thread_local bool gInTrace = false;
}  // namespace

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (gTraceLeft.load(std::memory_order_relaxed) > 0 && !gInTrace) {
    gInTrace = true;
    gTraceLeft.fetch_sub(1);
    void* frames[24];
    const int depth = backtrace(frames, 24);
    std::fprintf(stderr, "allocation of %zu bytes:\n", n);
    backtrace_symbols_fd(frames, depth, 2);
    gInTrace = false;
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The pairs match (malloc above, free here); g++ sees only the names when it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
namespace {

namespace fs = std::filesystem;
using namespace jewelkin;
using WallClock = std::chrono::steady_clock;
constexpr float kDt = engine::Engine::kFixedStep;
constexpr int kFrames = 300;
constexpr int kSoftwareFrames = 15;

// The main thread's own CPU time: a frame's cost without the time the shared machine's scheduler
// gave to others meanwhile.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Ms(WallClock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct ScreenFigures {
  std::string name;
  bool reached = false;
  std::string problem;
  double median_ms = 0, worst_ms = 0, worst_cpu_ms = 0;
  int worst_index = 0;
  long allocs_median = 0, allocs_max = 0;
  int alloc_frames = 0;
  double sw_median_ms = 0;
  int quads = 0, draw_calls = 0;
  long glyphs = 0;  // glyph bitmaps rendered in the timed frames
  // The frames that allocated without writing the record (frame, count): a frame that stores
  // the record must (its text is built anew), every other one should not.
  std::vector<std::pair<int, long>> steady_allocs;
};

struct StartUpFigures {
  bool ok = false;
  double total_ms = 0;  // sounds + options + every frame until the title is ready
  double audio_ms = 0;
  double frames_ms = 0;
  int frames = 0;
  double worst_frame_ms = 0;
  // The catalogue steps on their own, cold.
  double tips_ms = 0, resources_ms = 0, monsters_ms = 0, record_ms = 0;
};

// The records the walks start from (the stored record's keys; left-out fields keep their new-game
// values).
const char* const kEveryScreenRecord =
    R"({"un":"Kin","tf":8,"wn":1,"cn":5,"ml":[5,5,5,0,4,0,0,0,5,3,3,3,2,2],"ky":[5,5],)"
    R"("xp":[500,500,500,500,500,5000],"br":1,"dc":3})";

// Strong members (level 70 and ranks 70): at world 1's last chapter for the world boss (tutorial
// step 6), or with the tutorial over and a boss-rush record of 1 for the rush.
std::string StrongRecord(bool rush) {
  std::string ml;
  for (int i = 0; i < 99; ++i) ml += (i ? "," : "") + std::string(i % 4 == 0 ? "70" : "0");
  return std::string(R"({"un":"Land","wn":1,"cn":16,"bd":0,"dc":1,"ld":[0,0,0,78848],"ml":[)") +
         ml + R"(],"rk":[70,70,70,70,70],"fl":[8,8,8],"ky":[0,0],)" +
         (rush ? R"("tf":8,"br":1})" : R"("tf":6,"br":0})");
}

// One launch of the game in this process (see HeadlessGame), with what the walks add to it.
class Launch : public bench::HeadlessGame {
 public:
  explicit Launch(const std::string& record_json)
      : HeadlessGame("jewelkin-screen-bench-", record_json) {}

  // What the game does before its first frame.
  static double OpenSoundsAndOptions() {
    const auto t0 = WallClock::now();
    engine::Audio::Open(engine::Audio::Backend::Null, Sound::Catalogue());
    Options::Load();
    Sound::InstallTapSound();
    return Ms(WallClock::now() - t0);
  }
  void Start() {
    OpenSoundsAndOptions();
    engine::SceneManager::LoadSceneAsync(SceneName::First);
  }

  // Closes the dialogs that are open or queued (bonuses, notices, results) as a player would.
  bool CloseDialogs(int most = 12) {
    for (int i = 0; i < most; ++i) {
      for (int f = 0; f < 30 && !DialogManager::dialog_waiting && !DialogManager::dialogs.empty();
           ++f)
        engine::Engine::Step(kDt);
      if (!DialogManager::dialog_waiting) return true;
      if (!Script(engine::GameObject::Find("Button_Close")
                      ? "wait-clickable Button_Close 10\nclick Button_Close\nwait 0.5\n"
                      : "wait-clickable Button_OK 10\nclick Button_OK\nwait 0.5\n"))
        return false;
    }
    return !DialogManager::dialog_waiting;
  }
};

// SCREENBENCH_PROFILE=1: each quad of the frame drawn alone (less an empty frame's cost), the
// costliest printed with what they are, to find where the software renderer's time goes.
void ProfileQuads(const std::string& name, const engine::DrawList& list,
                  engine::RenderBackend& software) {
  struct Cost {
    double ms;
    float x0, y0, x1, y1;
    int texture_w, texture_h;
    float src_w, src_h;
    bool uniform;
    int alpha;
  };
  engine::DrawList one;
  auto time_list = [&](const engine::DrawList& l) {
    double best = 1e9;
    for (int k = 0; k < 3; ++k) {
      const auto t0 = WallClock::now();
      software.Draw(l, engine::UISystem::background);
      best = std::min(best, Ms(WallClock::now() - t0));
    }
    return best;
  };
  one.Clear(list.width(), list.height());
  one.Finish();
  const double empty = time_list(one);
  std::vector<Cost> costs;
  double sum = 0;
  for (const engine::DrawList::Batch& b : list.batches())
    for (int q = 0; q + 6 <= b.indexCount; q += 6) {
      const SDL_Vertex* v = list.vertices().data() + b.firstVertex;
      const int* idx = list.indices().data() + b.firstIndex + q;
      const int corner[4] = {idx[0], idx[1], idx[2], idx[5]};
      engine::Vec2 pos[4], uv[4];
      engine::Color col[4];
      for (int k = 0; k < 4; ++k) {
        const SDL_Vertex& c = v[corner[k]];
        pos[k] = {c.position.x, c.position.y};
        uv[k] = {c.tex_coord.x * static_cast<float>(b.texture->width()),
                 c.tex_coord.y * static_cast<float>(b.texture->height())};
        col[k] = engine::Color(c.color.r / 255.f, c.color.g / 255.f, c.color.b / 255.f,
                               c.color.a / 255.f);
      }
      one.Clear(list.width(), list.height());
      one.BeginElement();
      one.AddQuad(b.texture, pos, uv, col);
      one.Finish();
      Cost c{};
      c.ms = time_list(one) - empty;
      sum += c.ms;
      c.x0 = std::min({pos[0].x, pos[1].x, pos[2].x, pos[3].x});
      c.x1 = std::max({pos[0].x, pos[1].x, pos[2].x, pos[3].x});
      c.y0 = std::min({pos[0].y, pos[1].y, pos[2].y, pos[3].y});
      c.y1 = std::max({pos[0].y, pos[1].y, pos[2].y, pos[3].y});
      c.texture_w = b.texture->width();
      c.texture_h = b.texture->height();
      c.src_w = std::abs(uv[2].x - uv[0].x);
      c.src_h = std::abs(uv[2].y - uv[0].y);
      const SDL_Color& a = v[corner[0]].color;
      c.uniform = true;
      for (int k = 1; k < 4; ++k) {
        const SDL_Color& o = v[corner[k]].color;
        c.uniform = c.uniform && o.r == a.r && o.g == a.g && o.b == a.b && o.a == a.a;
      }
      c.alpha = a.a;
      costs.push_back(c);
    }
  std::sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.ms > b.ms; });
  std::printf("%s: %zu quads alone %.2f ms (empty frame %.2f ms)\n", name.c_str(), costs.size(),
              sum, empty);
  for (size_t i = 0; i < costs.size() && i < 12; ++i) {
    const Cost& c = costs[i];
    std::printf("  %.3f ms  [%g,%g - %g,%g] %gx%g px from %gx%g of a %dx%d page, %s alpha %d\n",
                c.ms, c.x0, c.y0, c.x1, c.y1, c.x1 - c.x0, c.y1 - c.y0, c.src_w, c.src_h,
                c.texture_w, c.texture_h, c.uniform ? "uniform" : "graded", c.alpha);
  }
}

// Times kFrames frames of the screen as it is now, then draws its last frame in software.
ScreenFigures Measure(const std::string& name) {
  ScreenFigures f;
  f.name = name;
  f.reached = true;
  std::vector<double> times(kFrames);
  std::vector<long> allocs(kFrames);
  // SCREEN, or SCREEN@FRAME for that frame alone.
  const std::string trace =
      std::getenv("SCREENBENCH_ALLOC_TRACE") ? std::getenv("SCREENBENCH_ALLOC_TRACE") : "";
  const size_t at = trace.find('@');
  const bool every_frame = at != std::string::npos && trace.compare(at + 1, 1, "*") == 0;
  const int trace_frame =
      at == std::string::npos || every_frame ? 1 : std::atoi(trace.c_str() + at + 1);
  const bool tracing = trace.substr(0, at) == name;
  // SCREENBENCH_PHASES=1: where the worst frame's time went. The hooks run after the UI's own
  // of each phase: input to the end of the layout is the logic and layout, then the draw list,
  // then the end of the frame (destruction).
  static double phase_at[4];
  static int phase_hooks[3] = {-1, -1, -1};
  const bool phases = std::getenv("SCREENBENCH_PHASES") != nullptr;
  if (phases && phase_hooks[0] < 0) {
    phase_hooks[0] =
        engine::Engine::AddHook(engine::EnginePhase::Input, [] { phase_at[0] = ThreadCpuMs(); });
    phase_hooks[1] =
        engine::Engine::AddHook(engine::EnginePhase::Layout, [] { phase_at[1] = ThreadCpuMs(); });
    phase_hooks[2] =
        engine::Engine::AddHook(engine::EnginePhase::Draw, [] { phase_at[2] = ThreadCpuMs(); });
  }
  double worst_split[3] = {0, 0, 0};
  double worst_seen = 0;
  for (int i = 0; i < kFrames; ++i) {
    if (tracing && every_frame && i == 0) gTraceLeft = 100000;
    if (tracing && !every_frame && i == trace_frame) gTraceLeft = at == std::string::npos ? 6 : 400;
    if (tracing && !every_frame && at != std::string::npos && i == trace_frame + 1) gTraceLeft = 0;
    const std::optional<std::string> stored_before = engine::Prefs::GetString(UserStatus::KEY);
    const long g0 = engine::GlyphAtlas::renderedCount();
    const long a0 = gAllocations.load(std::memory_order_relaxed);
    const double c0 = ThreadCpuMs();
    const auto t0 = WallClock::now();
    engine::Engine::Step(kDt);  // the draw list included (the launch's draw hook)
    times[static_cast<size_t>(i)] = Ms(WallClock::now() - t0);
    f.worst_cpu_ms = std::max(f.worst_cpu_ms, ThreadCpuMs() - c0);
    if (phases && times[static_cast<size_t>(i)] > worst_seen) {
      worst_seen = times[static_cast<size_t>(i)];
      phase_at[3] = ThreadCpuMs();
      worst_split[0] = phase_at[1] - phase_at[0];
      worst_split[1] = phase_at[2] - phase_at[1];
      worst_split[2] = phase_at[3] - phase_at[2];
    }
    if (i == kFrames - 1) gTraceLeft = 0;
    allocs[static_cast<size_t>(i)] = gAllocations.load(std::memory_order_relaxed) - a0;
    if (allocs[static_cast<size_t>(i)] > 0 &&
        engine::Prefs::GetString(UserStatus::KEY) == stored_before)
      f.steady_allocs.emplace_back(i, allocs[static_cast<size_t>(i)]);
    if (allocs[static_cast<size_t>(i)] > 0 && std::getenv("SCREENBENCH_ALLOC_FRAMES"))
      std::fprintf(stderr, "%s frame %d: %ld allocations\n", name.c_str(), i,
                   allocs[static_cast<size_t>(i)]);
    const long g = engine::GlyphAtlas::renderedCount() - g0;
    f.glyphs += g;
    if (g > 0 && std::getenv("SCREENBENCH_GLYPHS"))
      std::fprintf(stderr, "%s frame %d: %ld glyphs rendered\n", name.c_str(), i, g);
  }
  if (phases) {
    std::fprintf(
        stderr,
        "%s worst frame: logic and layout %.3f ms, draw list %.3f ms, end of frame %.3f ms\n",
        name.c_str(), worst_split[0], worst_split[1], worst_split[2]);
    for (int& h : phase_hooks) h = -1;  // the launch's reset removes them
  }
  f.worst_index = static_cast<int>(std::max_element(times.begin(), times.end()) - times.begin());
  f.alloc_frames =
      static_cast<int>(std::count_if(allocs.begin(), allocs.end(), [](long a) { return a > 0; }));
  f.allocs_max = *std::max_element(allocs.begin(), allocs.end());
  std::sort(times.begin(), times.end());
  std::sort(allocs.begin(), allocs.end());
  f.median_ms = times[times.size() / 2];
  f.worst_ms = times.back();
  f.allocs_median = allocs[allocs.size() / 2];

  // The frame as the window's software renderer draws it: once to upload the pages, then timed.
  static engine::RenderBackend* software = [] {
    auto* b = new engine::RenderBackend;
    b->Open(engine::RenderBackend::Mode::Offscreen, 540, 960);
    b->directSoftware = std::getenv("SCREENBENCH_SDL_ONLY") == nullptr;
    return b;
  }();
  const engine::DrawList& list = engine::UISystem::drawList();
  software->Draw(list, engine::UISystem::background);
  std::vector<double> sw(kSoftwareFrames);
  for (double& t : sw) {
    const auto t0 = WallClock::now();
    f.draw_calls = software->Draw(list, engine::UISystem::background);
    t = Ms(WallClock::now() - t0);
  }
  std::sort(sw.begin(), sw.end());
  f.sw_median_ms = sw[sw.size() / 2];
  f.quads = static_cast<int>(list.quadCount());
  if (std::getenv("SCREENBENCH_PROFILE")) ProfileQuads(name, list, *software);
  if (const char* shots = std::getenv("SCREENBENCH_SHOTS")) {
    fs::create_directories(shots);
    software->SaveScreenshot(fs::path(shots) / (name + ".png"));
  }
  return f;
}

struct Walk {
  std::vector<ScreenFigures> screens;
  void Add(ScreenFigures f) { screens.push_back(std::move(f)); }
  void Missed(const std::string& name, const std::string& why) {
    ScreenFigures f;
    f.name = name;
    f.problem = why.empty() ? "not reached" : why;
    screens.push_back(std::move(f));
  }
};

const char* const kLogin =
    "wait-clickable Button_Login 10\nclick Button_Login\nwait-for Button_ToBoxRoom 30\nwait 1.5\n";

// A new player: the title, a name typed, login and the narration.
void NewPlayer(Walk& w) {
  Launch g("");
  g.Start();
  if (!g.Script("wait-for Button_Login 10\nwait 1.5\n")) return w.Missed("Title", g.problem());
  w.Add(Measure("Title"));
  if (!g.Script("type InputField_UserName Gale\nclick Button_Login\nwait-for "
                "Panel_NarrationTouch 10\nwait 2\n"))
    return w.Missed("Narration", g.problem());
  w.Add(Measure("Narration"));
}

// Goes to a screen from the main menu, measures it and comes back.
bool MenuScreen(Launch& g, Walk& w, const std::string& name, const std::string& to,
                const std::string& back) {
  if (!g.Script(to) || !g.CloseDialogs()) {
    w.Missed(name, g.problem());
    return false;
  }
  w.Add(Measure(name));
  if (!g.Script(back) || !g.CloseDialogs()) {
    w.Missed(name + " (back)", g.problem());
    return false;
  }
  return true;
}

void EveryMenuScreen(Walk& w) {
  Launch g(kEveryScreenRecord);
  g.Start();
  if (!g.Script(kLogin) || !g.CloseDialogs() || !g.Script("wait 1.5\n"))
    return w.Missed("MainMenu", g.problem());
  w.Add(Measure("MainMenu"));
  const std::string menu = "wait-for Button_ToBoxRoom 10\nwait 1.5\n";
  if (!g.Script("wait-clickable Button_ToCollection 5\nclick Button_ToCollection\nwait 1.5\n"))
    return w.Missed("Collection", g.problem());
  w.Add(Measure("Collection"));
  if (!g.Script("click Button_OpenMemberList\nwait 1\n"))
    return w.Missed("MemberList", g.problem());
  w.Add(Measure("MemberList"));
  if (!g.Script("tap 540 1750\nwait 0.5\nwait-clickable Button_CloseCollection 5\nclick "
                "Button_CloseCollection\n" +
                menu))
    return w.Missed("MainMenu (back)", g.problem());
  if (!MenuScreen(g, w, "BoxRoom",
                  "wait-clickable Button_ToBoxRoom 5\nclick Button_ToBoxRoom\nwait 1.5\n",
                  "wait-clickable Button_Back 5\nclick Button_Back\n" + menu))
    return;
  if (!MenuScreen(g, w, "Skill",
                  "wait-clickable Button_ToSkill 5\nclick Button_ToSkill\nwait 1.5\n",
                  "wait-clickable Button_Back 5\nclick Button_Back\n" + menu))
    return;
  if (!MenuScreen(g, w, "Quest",
                  "wait-clickable Button_ToQuest 5\nclick Button_ToQuest\nwait 1.5\n",
                  "wait-clickable Button_Back 5\nclick Button_Back\n" + menu))
    return;
  if (!MenuScreen(g, w, "Options",
                  "wait-clickable Button_Options 5\nclick Button_Options\nwait-for Slider_Music "
                  "5\nwait 1\n",
                  "click Button_OptionsClose\nwait 1\n"))
    return;
  if (!g.Script("wait-clickable Button_ToAdventure 5\nclick Button_ToAdventure\nwait-for "
                "Panel_AdventureUI 5\nwait 1.5\n"))
    return w.Missed("Adventure", g.problem());
  w.Add(Measure("Adventure"));
  // Walks on until an encounter offers its member list, closing what a step shows meanwhile.
  auto clickable = [](const char* name) {
    return engine::ScriptRunner::ClickRefusal(name).empty();
  };
  bool encounter = false;
  for (int step = 0; step < 40 && !encounter; ++step) {
    // Straight on where the way allows, else the turn there is.
    const char* move = nullptr;
    for (int frame = 0; frame < 600 && !move; ++frame) {
      for (const char* b : {"Button_Straight", "Button_TurnRight", "Button_TurnLeft"})
        if (!move && clickable(b)) move = b;
      if (!move) engine::Engine::Step(kDt);
    }
    if (!move) return w.Missed("Battle", "no way on from the map");
    if (!g.Script(std::string("click ") + move + "\n")) return w.Missed("Battle", g.problem());
    for (int frame = 0; frame < 600 && !encounter; ++frame) {
      engine::Engine::Step(kDt);
      encounter = clickable("Button_Recommend");
      if (DialogManager::dialog_waiting && !g.CloseDialogs())
        return w.Missed("Battle", g.problem());
      if (frame > 90 && (clickable("Button_Straight") || clickable("Button_TurnRight") ||
                         clickable("Button_TurnLeft")))
        break;
    }
  }
  if (!encounter) return w.Missed("Battle", "no encounter in 40 steps");
  if (!g.Script("wait-clickable Button_Recommend 10\nclick Button_Recommend\nwait 0.5\nclick "
                "Button_StartBattle\nwait-clickable Button_OK 5\nclick Button_OK\nwait-for "
                "Panel_BattleField 10\nwait 1\n"))
    return w.Missed("Battle", g.problem());
  // The first member standing is sent in through its panel, as a tap on it does.
  for (const auto& m : BattleStatus::allies)
    if (!m->is_dead()) {
      m->panel().button()->onClick.Invoke();
      break;
    }
  if (!g.Script("wait 1\n")) return w.Missed("Battle", g.problem());
  w.Add(Measure("Battle"));
}

void BossRush(Walk& w) {
  Launch g(StrongRecord(true));
  g.Start();
  if (!g.Script(kLogin) || !g.CloseDialogs() ||
      !g.Script("wait-clickable Button_ToBossRush 5\nclick Button_ToBossRush\nwait-clickable "
                "Button_OK 5\nclick Button_OK\nwait-for Canvas_BossRush 10\nwait 8\n"))
    return w.Missed("BossRush", g.problem());
  w.Add(Measure("BossRush"));
}

void WorldBoss(Walk& w) {
  Launch g(StrongRecord(false));
  g.Start();
  if (!g.Script(kLogin) || !g.CloseDialogs() ||
      !g.Script("wait-clickable Button_ToAdventure 5\nclick Button_ToAdventure\nwait-for "
                "Panel_AdventureUI 5\nwait 1.7\nclick Button_Straight\nwait-clickable Button_Close "
                "15\nclick Button_Close\nwait-for Canvas_Boss 10\nwait 7.5\n"))
    return w.Missed("Boss", g.problem());
  w.Add(Measure("Boss"));
}

// Sounds, options, the first scene and the frames until the title takes its first tap, on cold
// stores (no sprite, template or font loaded yet).
StartUpFigures StartUp() {
  StartUpFigures s;
  std::vector<double> totals, audio, frames_ms, worst;
  int frames = 0;
  for (int run = 0; run < 5; ++run) {
    Launch g("");
    engine::FontLibrary::Shutdown();
    const auto t0 = WallClock::now();
    audio.push_back(Launch::OpenSoundsAndOptions());
    engine::SceneManager::LoadSceneAsync(SceneName::First);
    const auto f0 = WallClock::now();
    double worst_frame = 0;
    frames = 0;
    for (; frames < 600; ++frames) {
      engine::GameObject* login = engine::GameObject::Find("Button_Login");
      if (login && GameStatus::user_status) break;
      const auto t = WallClock::now();
      engine::Engine::Step(kDt);
      worst_frame = std::max(worst_frame, Ms(WallClock::now() - t));
      if (std::getenv("SCREENBENCH_STARTUP_FRAMES"))
        std::fprintf(stderr, "start-up frame %d: %.2f ms\n", frames, Ms(WallClock::now() - t));
    }
    totals.push_back(Ms(WallClock::now() - t0));
    frames_ms.push_back(Ms(WallClock::now() - f0));
    worst.push_back(worst_frame);
    s.ok = frames < 600 && !engine::App::quitRequested();
    if (!s.ok) return s;
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  s.total_ms = median(totals);
  s.audio_ms = median(audio);
  s.frames_ms = median(frames_ms);
  s.worst_frame_ms = median(worst);
  s.frames = frames;

  // The catalogue steps alone (as StartUpBench), cold.
  std::vector<double> tips, res, mon, rec;
  for (int run = 0; run < 5; ++run) {
    Launch g("");
    auto t = WallClock::now();
    ResourceManager::TipsAtRandom();
    tips.push_back(Ms(WallClock::now() - t));
    t = WallClock::now();
    ResourceManager::ReadResources();
    res.push_back(Ms(WallClock::now() - t));
    t = WallClock::now();
    ResourceManager::ReadMonsters();
    mon.push_back(Ms(WallClock::now() - t));
    t = WallClock::now();
    GameStatus::LoadUserStatus();
    rec.push_back(Ms(WallClock::now() - t));
  }
  s.tips_ms = median(tips);
  s.resources_ms = median(res);
  s.monsters_ms = median(mon);
  s.record_ms = median(rec);
  return s;
}

// Run once, by the first benchmark that needs them (the table prints what was run).
Walk* gWalk = nullptr;
StartUpFigures* gStartUp = nullptr;

Walk& TheWalk() {
  if (!gWalk) {
    gWalk = new Walk;
    NewPlayer(*gWalk);
    EveryMenuScreen(*gWalk);
    BossRush(*gWalk);
    WorldBoss(*gWalk);
  }
  return *gWalk;
}

StartUpFigures& TheStartUp() {
  if (!gStartUp) gStartUp = new StartUpFigures(StartUp());
  return *gStartUp;
}

const char* const kScreens[] = {"Title",   "Narration", "MainMenu", "Collection", "MemberList",
                                "BoxRoom", "Skill",     "Quest",    "Options",    "Adventure",
                                "Battle",  "BossRush",  "Boss"};

void BM_Screen(benchmark::State& state, const std::string& name) {
  const Walk& w = TheWalk();
  const ScreenFigures* f = nullptr;
  for (const ScreenFigures& s : w.screens)
    if (s.name == name) f = &s;
  for (auto _ : state) {
    if (f && f->reached) state.SetIterationTime(f->median_ms / 1000);
  }
  if (!f || !f->reached) {
    for (const ScreenFigures& s : w.screens)
      if (s.name.rfind(name, 0) == 0 && !s.problem.empty())
        return state.SkipWithError(("not reached: " + s.problem).c_str());
    return state.SkipWithError("not reached (an earlier screen of its walk failed)");
  }
  state.counters["median_ms"] = f->median_ms;
  state.counters["worst_ms"] = f->worst_ms;
  state.counters["worst_at_frame"] = f->worst_index;
  state.counters["worst_cpu_ms"] = f->worst_cpu_ms;
  state.counters["allocs_median"] = static_cast<double>(f->allocs_median);
  state.counters["allocs_max"] = static_cast<double>(f->allocs_max);
  state.counters["alloc_frames"] = f->alloc_frames;
  state.counters["sw_median_ms"] = f->sw_median_ms;
  state.counters["quads"] = f->quads;
  state.counters["draw_calls"] = f->draw_calls;
  state.counters["glyphs"] = static_cast<double>(f->glyphs);
}

void BM_StartUpDataLoad(benchmark::State& state) {
  const StartUpFigures& s = TheStartUp();
  for (auto _ : state) state.SetIterationTime(s.total_ms / 1000);
  if (!s.ok) return state.SkipWithError("the title did not open");
  state.counters["total_ms"] = s.total_ms;
  state.counters["sounds_options_ms"] = s.audio_ms;
  state.counters["frames_ms"] = s.frames_ms;
  state.counters["frames"] = s.frames;
  state.counters["worst_frame_ms"] = s.worst_frame_ms;
  state.counters["tips_ms"] = s.tips_ms;
  state.counters["resources_ms"] = s.resources_ms;
  state.counters["monsters_ms"] = s.monsters_ms;
  state.counters["record_ms"] = s.record_ms;
}

void PrintStartUp();

void PrintTable() {
  if (!gWalk) return PrintStartUp();
  const Walk& w = *gWalk;
  std::printf(
      "\n| screen | median ms | worst ms (frame) | worst CPU ms | allocs/frame median (max, frames "
      "allocating) | "
      "software frame ms | quads | draw calls |\n|---|---|---|---|---|---|---|---|\n");
  for (const char* name : kScreens) {
    const ScreenFigures* f = nullptr;
    for (const ScreenFigures& s : w.screens)
      if (s.name == name && s.reached) f = &s;
    if (!f) {
      std::printf("| %s | not reached | | | | | | |\n", name);
      continue;
    }
    std::printf("| %s | %.3f | %.3f (%d) | %.3f | %ld (%ld, %d of %d) | %.2f | %d | %d |\n", name,
                f->median_ms, f->worst_ms, f->worst_index, f->worst_cpu_ms, f->allocs_median,
                f->allocs_max, f->alloc_frames, kFrames, f->sw_median_ms, f->quads, f->draw_calls);
  }
  PrintStartUp();
}

void PrintStartUp() {
  if (!gStartUp) return;
  const StartUpFigures& s = *gStartUp;
  if (s.ok)
    std::printf(
        "\nStart-up to the title: %.1f ms (sounds and options %.1f ms, %d frames %.1f ms, "
        "the longest %.1f ms); alone: tips %.1f ms, sprites and templates %.1f ms, "
        "catalogue %.1f ms, record %.1f ms\n",
        s.total_ms, s.audio_ms, s.frames, s.frames_ms, s.worst_frame_ms, s.tips_ms, s.resources_ms,
        s.monsters_ms, s.record_ms);
}

// SCREENBENCH_CHECK_ALLOCATIONS=1: the exit status is 1 when a screen is not reached, or when a
// frame of it that does not write the record allocates more than the screen is allowed here.
// Every screen is allowed 0 but those named, each with what still allocates there; lower a
// figure (to 0) as its cause goes, never raise one to let a new allocation pass. None is named
// today: no screen's frame allocates.
struct Allowance {
  const char* screen;
  long most;   // allocations in one frame
  int frames;  // frames of the 300 that allocate
};
constexpr std::array<Allowance, 0> kAllowances{};

int CheckAllocations() {
  if (!gWalk) {
    std::fprintf(stderr, "ScreenBench: the screens were not walked (a filter left them out)\n");
    return 1;
  }
  int failures = 0;
  for (const char* name : kScreens) {
    long most = 0;
    int frames = 0;
    for (const Allowance& a : kAllowances)
      if (std::string(a.screen) == name) {
        most = a.most;
        frames = a.frames;
      }
    const ScreenFigures* f = nullptr;
    for (const ScreenFigures& s : gWalk->screens)
      if (s.name == name && s.reached) f = &s;
    if (!f) {
      std::fprintf(stderr, "ScreenBench: %s was not reached\n", name);
      ++failures;
      continue;
    }
    for (const auto& [frame, count] : f->steady_allocs)
      if (count > most) {
        std::fprintf(stderr, "ScreenBench: %s frame %d allocates %ld times (at most %ld)\n", name,
                     frame, count, most);
        ++failures;
      }
    if (static_cast<int>(f->steady_allocs.size()) > frames) {
      std::fprintf(stderr, "ScreenBench: %s allocates in %zu frames (at most %d)\n", name,
                   f->steady_allocs.size(), frames);
      ++failures;
    }
  }
  if (failures == 0) std::fprintf(stderr, "ScreenBench: no frame allocates beyond its allowance\n");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* name : kScreens)
    benchmark::RegisterBenchmark((std::string("BM_Screen/") + name).c_str(),
                                 [n = std::string(name)](benchmark::State& s) { BM_Screen(s, n); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_StartUpDataLoad", BM_StartUpDataLoad)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return std::getenv("SCREENBENCH_CHECK_ALLOCATIONS") ? CheckAllocations() : 0;
}
