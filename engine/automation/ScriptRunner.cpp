#include "engine/automation/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/automation/AutomationHooks.h"
#include "engine/automation/ObjectAddress.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/JsonLimits.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ScreenKeyboard.h"
#include "engine/platform/Time.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteStore.h"
#include "engine/routine/Scheduler.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {

using json = nlohmann::ordered_json;

// Input the script puts in; the engine's input phase hands it to the event system, exactly
// where a window's mouse and touch events arrive.
struct ScriptRunner::PendingPointer {
  enum class Kind { Down, Move, Up, Text, Back } kind;
  Vec2 screen;
  std::string text;
};

namespace {

constexpr int kScriptPointer = 0;  // a finger, as on a phone

// Rounds up, so a wait is never cut short by a part of a frame. The small amount taken off first
// absorbs division error: a quotient of 60.0000001 gives 60 frames, not 61, while 60.5 still gives
// 61.
long long FramesFor(double seconds) {
  return static_cast<long long>(std::ceil(seconds / Engine::kFixedStep - 1e-6));
}

// An input field comes first, so an object with both components reports what was typed. Empty text
// and no text look alike here; HasText tells them apart.
std::string TextOf(GameObject& o) {
  if (auto* f = o.GetComponent<InputField>()) return f->text();
  if (auto* t = o.GetComponent<Text>()) return t->text();
  return {};
}

bool HasText(GameObject& o) {
  return o.GetComponent<InputField>() || o.GetComponent<Text>();
}

// Finds the handler by interface, so controls other than Button can be clicked too. With several,
// the first in component order is taken.
Component* ClickHandlerOn(GameObject& o) {
  for (Component* c : o.components())
    if (dynamic_cast<IPointerClickHandler*>(c)) return c;
  return nullptr;
}

constexpr const char* kInputOff = "input is switched off (no enabled event system)";

// The loaded scenes, the input lock, the frame and the game's clock (the script's `state`).
json StateNow() {
  json scenes = json::array();
  // A scene without a name is left out of the list.
  for (Scene* s : World::scenes())
    if (!s->name().empty() && s->isLoaded()) scenes.push_back(s->name());
  json state;
  state["scenes"] = std::move(scenes);
  state["lock_count"] = AutomationHooks::lockCount ? AutomationHooks::lockCount() : 0;
  state["frame"] = Time::frameCount();
  // Rounded to a millisecond, so 1.23456 prints as 1.235.
  state["time"] = std::round(Time::time() * 1000.0) / 1000.0;
  return state;
}

// The sounds played since the last call, the music asked for and the loops that sound now with
// their gains to a thousandth (the script's `sounds`).
json SoundsNow() {
  json played = json::array();
  for (const Audio::Played& p : Audio::TakePlayed())
    played.push_back(json{{"kind", p.kind}, {"name", p.name}, {"frame", p.frame}});
  json loops = json::array();
  for (const Audio::Voice& v : Audio::musicVoices())
    loops.push_back(json{
        {"name", v.name}, {"gain", std::round(v.gain * 1000.0) / 1000.0}, {"falling", v.falling}});
  return json{
      {"played", std::move(played)}, {"music", Audio::currentMusic()}, {"loops", std::move(loops)}};
}

// Widens to double before rounding to hundredths, so 10.126 prints as 10.13 without the long tail
// a float would show in JSON.
double Rounded(float v) {
  return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

// A control a finger can work: its own flag, it and its parents active, and its root canvas
// drawn.
bool Interactable(const Selectable& s) {
  if (!s.interactable || !s.isActiveAndEnabled()) return false;
  // The canvas is looked for on the topmost parent and nowhere between, so a control whose root
  // has no Canvas counts as not interactable.
  const RectTransform* root = &s.transform();
  while (root->parent()) root = root->parent();
  const Canvas* canvas = root->gameObject()->GetComponent<Canvas>();
  return canvas && canvas->isActiveAndEnabled();
}

// Screen pixels back to the reference pixels `tap X Y` takes (x right, y down from the top-left
// of the reference area); the mapping is a scale and a shift.
struct ReferenceFrame {
  Vec2 origin;  // screen point of reference (0, 0)
  float scale;  // screen pixels per reference pixel
  static ReferenceFrame Now() {
    // Two points give the whole mapping, as long as both axes share one scale: (0,0) gives the
    // shift and the step in x to (1,1) the scale. A step that is not positive falls back to 1, so
    // FromScreen never divides by zero.
    const Vec2 a = UISystem::ReferenceToScreen({0, 0});
    const Vec2 b = UISystem::ReferenceToScreen({1, 1});
    return {a, b.x - a.x > 0 ? b.x - a.x : 1.f};
  }
  // With origin (10, 0) and scale 2, screen point (110, 40) is reference point (50, 20).
  Vec2 FromScreen(Vec2 s) const { return (s - origin) / scale; }
};

// The bounding box of t's rectangle on screen, in reference pixels: {"x","y"} its top-left
// corner, {"w","h"} its size. Null when t is on no canvas.
json RectOf(const RectTransform& t, const ReferenceFrame& frame) {
  Mat4 m;
  if (!UISystem::LocalToScreen(t, m)) return nullptr;
  const Rect r = t.rect();
  // Starts from an inside-out box that the first corner replaces. All four corners are needed
  // because a rotated or flipped rectangle may have its smallest x or y at any of them.
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const Vec2 corner : {Vec2{r.xMin(), r.yMin()}, Vec2{r.xMin(), r.yMax()},
                            Vec2{r.xMax(), r.yMax()}, Vec2{r.xMax(), r.yMin()}}) {
    const Vec3 p = m.MultiplyPoint(Vec3{corner.x, corner.y, 0});
    const Vec2 q = frame.FromScreen(Vec2{p.x, p.y});
    lo = Vec2{std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = Vec2{std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  return json{{"x", Rounded(lo.x)},
              {"y", Rounded(lo.y)},
              {"w", Rounded(hi.x - lo.x)},
              {"h", Rounded(hi.y - lo.y)}};
}

// Builds one node and its subtree. A key is present when it applies, so a missing "rect" means no
// canvas and a missing "text" means no text component. "active" is the object's own flag, which
// can be true under an inactive parent; unlike an address search, the tree does list inactive
// objects.
json Describe(RectTransform& t, const ReferenceFrame& frame) {
  GameObject& o = *t.gameObject();
  json node;
  node["name"] = o.name;
  node["active"] = o.activeSelf();
  if (json rect = RectOf(t, frame); !rect.is_null()) node["rect"] = std::move(rect);
  if (auto* s = o.GetComponent<Selectable>()) node["interactable"] = Interactable(*s);
  if (auto* canvas = o.GetComponent<Canvas>()) node["drawn"] = canvas->isActiveAndEnabled();
  if (auto* image = o.GetComponent<Image>(); image && image->sprite)
    node["sprite"] = image->sprite->path;
  if (auto* s = o.GetComponent<Slider>())
    node["slider"] = json{{"min", Rounded(s->minValue())},
                          {"max", Rounded(s->maxValue())},
                          {"value", Rounded(s->value())}};
  if (HasText(o)) node["text"] = TextOf(o);
  if (t.childCount() > 0) {
    json children = json::array();
    for (size_t i = 0; i < t.childCount(); ++i) {
      RectTransform* c = t.GetChild(i);
      if (!c->gameObject()->isDestroyed()) children.push_back(Describe(*c, frame));
    }
    node["children"] = std::move(children);
  }
  return node;
}

std::vector<std::string> ChunksOf(const std::string& utf8, size_t maxBytes) {
  // SDL delivers text input in small pieces; split only between characters.
  std::vector<std::string> out;
  // With maxBytes 2 and "aé" (one byte, then two), the first cut would fall inside the é, so it
  // moves back to 1 and the pieces are "a" and "é".
  size_t i = 0;
  while (i < utf8.size()) {
    size_t end = std::min(utf8.size(), i + maxBytes);
    // Bytes of the form 10xxxxxx continue a character, so a cut in front of one moves back until
    // it stands before a first byte.
    while (end < utf8.size() && end > i && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
      --end;
    // If no character start was found the piece is taken at full length, since an empty piece
    // would keep the loop from ever ending.
    if (end == i) end = std::min(utf8.size(), i + maxBytes);
    out.push_back(utf8.substr(i, end - i));
    i = end;
  }
  return out;
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::ostream& out,
                           std::ostream& err)
    : commands_(std::move(commands)),
      out_(out),
      err_(err),
      pending_(new std::vector<PendingPointer>()) {
  auto* pending = pending_;
  hook_ = Engine::AddHook(EnginePhase::Input, [pending] {
    for (const PendingPointer& p : *pending) {
      switch (p.kind) {
        case PendingPointer::Kind::Down:
          EventSystem::PointerDown(kScriptPointer, p.screen);
          break;
        case PendingPointer::Kind::Move:
          EventSystem::PointerMove(kScriptPointer, p.screen);
          break;
        case PendingPointer::Kind::Up:
          EventSystem::PointerUp(kScriptPointer, p.screen);
          break;
        case PendingPointer::Kind::Text:
          EventSystem::TextInput(p.text);
          break;
        case PendingPointer::Kind::Back:
          EventSystem::Back();
          break;
      }
    }
    pending->clear();
  });
}

ScriptRunner::~ScriptRunner() {
  // The hook goes first, because it still points at the queue deleted next.
  Engine::RemoveHook(hook_);
  delete pending_;
}

bool ScriptRunner::StepFrames(long long frames) {
  // In a window the run keeps the display's pace, so a person (or xdotool) can act between
  // commands; headless it runs as fast as the machine allows. Game time is the fixed step
  // either way, so both runs are the same run.
  const RenderBackend* backend = UISystem::backend();
  const bool paced = backend && backend->mode() == RenderBackend::Mode::Window;
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  // Each frame moves the deadline on by one step, so small oversleeps do not add up over a long
  // wait.
  uint64_t deadline = SDL_GetPerformanceCounter();
  for (long long i = 0; i < frames; ++i) {
    if (App::quitRequested()) break;
    Engine::Step(Engine::kFixedStep);
    if (paced) {
      deadline += static_cast<uint64_t>(frequency * Engine::kFixedStep);
      // When a frame ends early the rest of its time is slept, in whole milliseconds. When it ends
      // late the deadline moves to now, so a slow frame is not followed by a burst of hurried
      // ones.
      const uint64_t now = SDL_GetPerformanceCounter();
      if (now < deadline)
        SDL_Delay(static_cast<uint32_t>((deadline - now) * 1000 / frequency));
      else
        deadline = now;
    }
  }
  // Read again even for zero frames, so the result tells whether the game is still running and not
  // how many frames were stepped.
  quit_ = App::quitRequested();
  return !quit_;
}

// Returns false so that a command can report and end in one statement; the error goes to err_ and
// leaves the JSON on out_ undisturbed.
bool ScriptRunner::Fail(const ScriptCommand& c, const std::string& why) {
  err_ << "line " << c.line << ": " << why << std::endl;
  return false;
}

// Returns an empty string when a tap at the centre would click the object, else the first reason
// against it. The checks run from the object outward: it exists, handles clicks, is switched on
// and drawn, has a place on screen, and is what the event system would hit there. It queues no
// input and steps no frame, so waiting commands can ask again every frame.
std::string ScriptRunner::ClickRefusal(const std::string& name) {
  std::string why;
  GameObject* o = FindAddressed(name, why);
  if (!o) return why;
  Component* handler = ClickHandlerOn(*o);
  if (!handler) return name + " is not a button";
  if (auto* b = o->GetComponent<Button>(); b && !b->interactable)
    return name + " is not interactable";
  if (!handler->isActiveAndEnabled()) return name + " is not enabled";
  // A control whose canvas is switched off is not drawn: no finger can work it.
  if (auto* b = o->GetComponent<Button>(); b && !Interactable(*b))
    return name + " is not interactable (its canvas is not drawn)";
  Vec2 center;
  if (!UISystem::ScreenCenterOf(o->transform(), center)) return name + " is not on a canvas";
  EventSystem* es = EventSystem::current();
  if (!es) return kInputOff;
  // The event system's own answer decides, so a tap that lands on a child graphic still counts
  // when the click goes to this object. The raycast below serves to name what is in the way.
  if (EventSystem::ClickTargetAt(center) == o) return {};
  Graphic* top = UISystem::Raycast(center);
  if (top && top->gameObject() != o) return name + " is covered by " + top->gameObject()->name;
  return name + " does not take taps at its centre";
}

// Press and release both aim at the centre where the object stands now. If it has moved between
// the two commands, the finger comes up at the new place. One frame is run so that the event has
// been delivered when the next command starts.
bool ScriptRunner::PointerAt(const ScriptCommand& c, bool down, bool up) {
  // A finger put down or lifted where nothing listens would be lost without a word.
  const std::string cannot = down ? "cannot press: " : "cannot release: ";
  std::string why;
  GameObject* o = FindAddressed(c.name, why);
  if (!o) return Fail(c, cannot + why);
  Vec2 center;
  if (!UISystem::ScreenCenterOf(o->transform(), center))
    return Fail(c, cannot + c.name + " is not on a canvas");
  if (!EventSystem::current()) return Fail(c, cannot + kInputOff);
  if (down) pending_->push_back({PendingPointer::Kind::Down, center, {}});
  if (up) pending_->push_back({PendingPointer::Kind::Up, center, {}});
  StepFrames(1);
  return true;
}

// The caller checks that input is on; a tap queued while it is off gets no error here.
void ScriptRunner::TapAt(Vec2 screen) {
  // A finger down in one frame and up in the next, as the event system sees a quick tap.
  pending_->push_back({PendingPointer::Kind::Down, screen, {}});
  StepFrames(1);
  pending_->push_back({PendingPointer::Kind::Up, screen, {}});
  StepFrames(1);
}

namespace {

// The interactable buttons of every loaded scene, depth-first. The ad views are left out: on a
// phone their tap leaves the game for the advertiser's page, so a player does not tap them on
// and on (a random point may still land on them).
void CollectButtons(RectTransform& t, std::vector<RectTransform*>& out) {
  // Testing the object's own flag is enough, because the walk comes down from the root and has
  // already turned back at any inactive parent.
  if (t.gameObject()->isDestroyed() || !t.gameObject()->activeSelf()) return;
  const std::string& name = t.gameObject()->name;
  // Returning here also leaves out whatever buttons lie below these objects.
  if (name == "AdIcon" || name == "AdBanner") return;
  if (auto* b = t.gameObject()->GetComponent<Button>(); b && Interactable(*b)) out.push_back(&t);
  for (size_t i = 0; i < t.childCount(); ++i)
    if (RectTransform* child = t.GetChild(i)) CollectButtons(*child, out);
}

bool OnAdView(Vec2 screen) {
  Graphic* top = UISystem::Raycast(screen);
  for (RectTransform* t = top ? &top->transform() : nullptr; t; t = t->parent()) {
    const std::string& name = t->gameObject()->name;
    if (name == "AdIcon" || name == "AdBanner") return true;
  }
  return false;
}

// Readings of 5, 9 and 7 give first 5, max 9, last 7. A count that keeps growing over a run shows
// as a last close to max and far above first.
struct Gauge {
  size_t first = 0, max = 0, last = 0;
  void Take(size_t v, bool isFirst) {
    if (isFirst) first = v;
    max = std::max(max, v);
    last = v;
  }
  json ToJson() const { return json{{"first", first}, {"max", max}, {"last", last}}; }
};

}  // namespace

bool ScriptRunner::Monkey(const ScriptCommand& c) {
  std::mt19937 rng(static_cast<uint32_t>(c.number2));
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  const auto steps = static_cast<long long>(c.number);
  std::vector<std::string> seen;
  int worstLock = 0;
  long long lockedFrames = 0, longestLocked = 0, frames = 0;
  Gauge objects, sprites, routines, glyphBytes;
  for (long long step = 0; step < steps; ++step) {
    const Vec2 size = UISystem::screenSize();
    auto anywhere = [&] { return Vec2{uniform(0, size.x), uniform(0, size.y)}; };
    if (EventSystem::current()) {
      const float kind = uniform(0, 1);
      std::vector<RectTransform*> buttons;
      if (kind < 0.5f)
        for (Scene* s : World::scenes())
          if (s->isLoaded() || s->name().empty())
            for (RectTransform* r : s->roots()) CollectButtons(*r, buttons);
      Vec2 at = anywhere();
      if (!buttons.empty()) {
        // A kind of button first (a name less its number: every Card_N is one kind), then one of
        // that kind: a grid of a hundred cards does not drown the screen's few other controls.
        std::vector<std::string> kinds;
        auto kindOf = [](const RectTransform* t) {
          std::string n = t->gameObject()->name;
          while (!n.empty() &&
                 (std::isdigit(static_cast<unsigned char>(n.back())) || n.back() == '_'))
            n.pop_back();
          return n;
        };
        for (const RectTransform* b : buttons)
          if (std::find(kinds.begin(), kinds.end(), kindOf(b)) == kinds.end())
            kinds.push_back(kindOf(b));
        const std::string kindPicked =
            kinds[std::uniform_int_distribution<size_t>(0, kinds.size() - 1)(rng)];
        std::vector<RectTransform*> ofKind;
        for (RectTransform* b : buttons)
          if (kindOf(b) == kindPicked) ofKind.push_back(b);
        const auto pick = std::uniform_int_distribution<size_t>(0, ofKind.size() - 1)(rng);
        UISystem::ScreenCenterOf(*ofKind[pick], at);
      }
      // The ads are left alone, as the buttons above leave them: every click on one is a reward
      // and two more dialogs in the queue, so taps there would only pile up dialogs for hours.
      if (OnAdView(at)) {
        // Nothing this step but the wait.
      } else if (kind < 0.75f) {
        TapAt(at);
      } else {
        // A drag (or a press held in place) over a few frames.
        const Vec2 to = kind < 0.9f ? anywhere() : at;
        const int moves = std::uniform_int_distribution<int>(1, 40)(rng);
        pending_->push_back({PendingPointer::Kind::Down, at, {}});
        StepFrames(1);
        for (int i = 1; i <= moves; ++i) {
          const float f = static_cast<float>(i) / static_cast<float>(moves);
          pending_->push_back({PendingPointer::Kind::Move, at + (to - at) * f, {}});
          StepFrames(1);
        }
        pending_->push_back({PendingPointer::Kind::Up, to, {}});
        StepFrames(1);
        frames += moves + 2;
      }
    }
    const int wait = std::uniform_int_distribution<int>(1, 90)(rng);
    if (!StepFrames(wait)) return Fail(c, "the game quit at monkey step " + std::to_string(step));
    frames += wait;
    // Checks of every step: one copy of each scene, no input lock left behind, counts.
    std::vector<std::string> loaded;
    for (Scene* s : World::scenes()) {
      if (s->name().empty() || !s->isLoaded()) continue;
      if (std::find(loaded.begin(), loaded.end(), s->name()) != loaded.end())
        return Fail(
            c, "scene " + s->name() + " is loaded twice at monkey step " + std::to_string(step));
      loaded.push_back(s->name());
      if (std::find(seen.begin(), seen.end(), s->name()) == seen.end()) seen.push_back(s->name());
    }
    const int lock = AutomationHooks::lockCount ? AutomationHooks::lockCount() : 0;
    worstLock = std::max(worstLock, lock);
    const bool dialogOpen =
        AutomationHooks::dialogState && AutomationHooks::dialogState().value("open", false);
    lockedFrames = lock > 0 && !dialogOpen ? lockedFrames + wait : 0;
    longestLocked = std::max(longestLocked, lockedFrames);
    if (static_cast<double>(lockedFrames) * Engine::kFixedStep > 60)
      return Fail(c, "input stays locked (count " + std::to_string(lock) +
                         ") for 60 s with no dialog open at monkey step " + std::to_string(step));
    objects.Take(World::objectCount(), step == 0);
    sprites.Take(SpriteStore::loadedCount(), step == 0);
    routines.Take(Scheduler::count(), step == 0);
    glyphBytes.Take(GlyphAtlas::bytes(), step == 0);
  }
  out_ << json{{"steps", steps},
               {"frames", frames},
               {"scenes_seen", seen},
               {"worst_lock", worstLock},
               {"longest_lock_s",
                std::round(static_cast<double>(longestLocked) * Engine::kFixedStep * 100) / 100},
               {"objects", objects.ToJson()},
               {"sprites", sprites.ToJson()},
               {"routines", routines.ToJson()},
               {"glyph_bytes", glyphBytes.ToJson()}}
              .dump()
       << std::endl;
  return true;
}

bool ScriptRunner::Execute(const ScriptCommand& c) {
  switch (c.op) {
    case ScriptOp::Wait:
      StepFrames(FramesFor(c.number));
      return true;
    case ScriptOp::Frames:
      StepFrames(static_cast<long long>(c.number));
      return true;
    case ScriptOp::WaitFor:
    case ScriptOp::WaitClickable: {
      const long long limit = FramesFor(c.number);
      for (long long f = 0;; ++f) {
        std::string refusal;
        if (c.op == ScriptOp::WaitFor) {
          if (FindAddressed(c.name, refusal)) return true;
        } else {
          refusal = ClickRefusal(c.name);
          if (refusal.empty()) return true;
        }
        if (f >= limit) {
          std::ostringstream s;
          s << "timed out after " << c.number << " s: " << refusal;
          return Fail(c, s.str());
        }
        if (!StepFrames(1)) return Fail(c, "the game quit while waiting for " + c.name);
      }
    }
    case ScriptOp::Click: {
      const std::string refusal = ClickRefusal(c.name);
      if (!refusal.empty()) return Fail(c, "cannot click: " + refusal);
      std::string why;
      GameObject* o = FindAddressed(c.name, why);
      Vec2 center;
      UISystem::ScreenCenterOf(o->transform(), center);
      TapAt(center);
      return true;
    }
    case ScriptOp::Tap: {
      if (!EventSystem::current()) return Fail(c, std::string("cannot tap: ") + kInputOff);
      const Vec2 screen = UISystem::ReferenceToScreen(
          Vec2{static_cast<float>(c.number), static_cast<float>(c.number2)});
      TapAt(screen);
      return true;
    }
    case ScriptOp::Press:
      return PointerAt(c, true, false);
    case ScriptOp::Release:
      return PointerAt(c, false, true);
    case ScriptOp::Type: {
      std::string why;
      GameObject* o = FindAddressed(c.name, why);
      if (!o) return Fail(c, why);
      auto* field = o->GetComponent<InputField>();
      if (!field) return Fail(c, c.name + " is not an input field");
      // Focus it with a tap, as a player would; a covered field or switched-off input refuses.
      Vec2 center;
      if (!UISystem::ScreenCenterOf(o->transform(), center))
        return Fail(c, c.name + " is not on a canvas");
      if (!EventSystem::current()) return Fail(c, kInputOff);
      TapAt(center);
      if (EventSystem::selected() != field) {
        Graphic* top = UISystem::Raycast(center);
        return Fail(c,
                    "cannot focus " + c.name +
                        (top && top->gameObject() != o ? ": covered by " + top->gameObject()->name
                                                       : std::string(": it took no focus")));
      }
      for (const std::string& piece : ChunksOf(c.text, 31))
        pending_->push_back({PendingPointer::Kind::Text, {}, piece});
      StepFrames(1);
      return true;
    }
    case ScriptOp::Text:
    case ScriptOp::ExpectText: {
      std::string why;
      GameObject* o = FindAddressed(c.name, why);
      if (!o) return Fail(c, why);
      if (!HasText(*o)) return Fail(c, c.name + " has no text");
      const std::string text = TextOf(*o);
      if (c.op == ScriptOp::Text) {
        out_ << json{{"name", c.name}, {"text", text}}.dump() << std::endl;
        return true;
      }
      if (text.find(c.text) == std::string::npos)
        return Fail(c, "text of " + c.name + " is " + json(text).dump() + ", which lacks " +
                           json(c.text).dump());
      return true;
    }
    case ScriptOp::Back:
      pending_->push_back({PendingPointer::Kind::Back, {}, {}});
      return StepFrames(1);
    case ScriptOp::Dialog:
      if (!AutomationHooks::dialogState) return Fail(c, "this game has no dialog queue yet");
      out_ << AutomationHooks::dialogState().dump() << std::endl;
      return true;
    case ScriptOp::Save: {
      if (AutomationHooks::saveKey.empty()) return Fail(c, "this game keeps no save record");
      const auto stored = Prefs::GetString(AutomationHooks::saveKey);
      if (!stored) {
        out_ << "null" << std::endl;
        return true;
      }
      if (!AutomationHooks::decodeSave) return Fail(c, "this game has no save reader");
      try {
        const std::string text = AutomationHooks::decodeSave(*stored);
        out_ << ParseBoundedJson<json>(text).dump(-1, ' ', false, json::error_handler_t::replace)
             << std::endl;
      } catch (const std::exception& e) {
        return Fail(c, std::string("the stored save record does not decode: ") + e.what());
      }
      return true;
    }
    case ScriptOp::State:
      out_ << StateNow().dump() << std::endl;
      return true;
    case ScriptOp::Tree: {
      if (!c.name.empty()) {
        std::string why;
        GameObject* o = FindAddressed(c.name, why);
        if (!o) return Fail(c, why);
        out_ << Describe(o->transform(), ReferenceFrame::Now()).dump() << std::endl;
        return true;
      }
      json scenes = json::array();
      const ReferenceFrame frame = ReferenceFrame::Now();
      for (Scene* s : World::scenes()) {
        if (!s->isLoaded() && !s->name().empty()) continue;
        json roots = json::array();
        for (RectTransform* r : s->roots())
          if (!r->gameObject()->isDestroyed()) roots.push_back(Describe(*r, frame));
        scenes.push_back(json{{"scene", s->name()}, {"roots", std::move(roots)}});
      }
      out_ << json{{"scenes", std::move(scenes)}}.dump() << std::endl;
      return true;
    }
    case ScriptOp::Screenshot:
      if (!UISystem::Screenshot(c.name)) return Fail(c, "could not write screenshot " + c.name);
      return true;
    case ScriptOp::Sounds:
      out_ << SoundsNow().dump() << std::endl;
      return true;
    case ScriptOp::Clock:
      Clock::SetFixed(*LocalDateTime::Parse(c.name));
      return true;
    case ScriptOp::Monkey:
      return Monkey(c);
    case ScriptOp::Quit:
      quit_ = true;
      return true;
  }
  return Fail(c, "unknown command");
}

// Both quit tests come after the command, so one that made the game quit still counts as done. The
// commands left are then skipped, and unless the game's exit status is nonzero the run counts as a
// success.
int ScriptRunner::Run() {
  for (const ScriptCommand& c : commands_) {
    if (!Execute(c)) return kExitFailed;
    if (App::quitRequested()) break;
    if (quit_) break;
  }
  // A nonzero status gets its own exit code, which lets a caller tell a game that gave up from a
  // script that failed.
  if (App::quitRequested() && App::exitStatus() != 0) {
    err_ << "the game quit with status " << App::exitStatus() << " (see the log above)"
         << std::endl;
    return kExitFatal;
  }
  return kExitOk;
}

// Reads the script from a file, or from standard input when the path is "-", and returns the exit
// status of the run.
int RunScriptFile(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string source;
  if (path == "-") {
    source.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    // Binary mode hands the bytes over unchanged on every platform; the parser drops carriage
    // returns itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      err << "line 0: cannot read script " << path << std::endl;
      return ScriptRunner::kExitFailed;
    }
    source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The runner is made after the parse has succeeded, so a bad script adds no input hook and runs
  // no frame.
  ScriptParse parse = ParseScript(source);
  if (!parse.error.empty()) {
    err << path << ": " << parse.error << std::endl;
    return ScriptRunner::kExitFailed;
  }
  ScriptRunner runner(std::move(parse.commands), out, err);
  return runner.Run();
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The browser test (tests/web) asks the running page about the game through these, as a script
// would: whether an object is there, whether a tap at its centre clicks it, where that centre
// is on the screen, its text; and the stored record as the game reads it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* jewelkin_probe(const char* address) {
  // The reply is static so that the returned pointer stays valid after the call; the next call
  // overwrites it, so the page must copy the text first.
  static std::string reply;
  std::string why;
  // A null address is read as an empty one, which fails to parse and gives a reason, so the later
  // use of address is reached with a real string.
  engine::GameObject* o = engine::FindAddressed(address ? address : "", why);
  nlohmann::json r{{"found", o != nullptr}};
  if (!o) {
    r["why"] = why;
  } else {
    engine::Vec2 c;
    if (engine::UISystem::ScreenCenterOf(o->transform(), c)) r["centre"] = {c.x, c.y};
    if (engine::HasText(*o)) r["text"] = engine::TextOf(*o);
    // "why" explains either a missing object or a refused tap, and "found" tells which of the two
    // it is.
    const std::string refusal = engine::ScriptRunner::ClickRefusal(address);
    r["clickable"] = refusal.empty();
    if (!refusal.empty()) r["why"] = refusal;
  }
  // The replace handler keeps a name or text with invalid UTF-8 from throwing out of a function
  // that JavaScript calls.
  reply = r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return reply.c_str();
}

// The script's `state` with the dialog queue's (`dialog`) and whether a field has the keyboard.
extern "C" EMSCRIPTEN_KEEPALIVE const char* jewelkin_state() {
  static std::string reply;
  nlohmann::json r = engine::StateNow();
  r["dialog"] = engine::AutomationHooks::dialogState
                    ? nlohmann::json(engine::AutomationHooks::dialogState())
                    : nlohmann::json(nullptr);
  r["keyboard"] = engine::ScreenKeyboard::isOpen();
  // The size the last frame was laid out and drawn at, and the size of the surface it went to.
  const engine::DrawList& list = engine::UISystem::drawList();
  r["drawn"] = {list.width(), list.height()};
  if (const engine::RenderBackend* b = engine::UISystem::backend())
    r["output"] = {b->width(), b->height()};
  // The reference area of the first scaled canvas on the screen, left, top, right and bottom:
  // how much of the screen the laid-out game takes.
  for (engine::Canvas* c : engine::UISystem::canvasesInOrder()) {
    const auto* scaler = c->gameObject()->GetComponent<engine::CanvasScaler>();
    if (!scaler || !scaler->enabled) continue;
    const engine::Vec2 a = engine::UISystem::ReferenceToScreen({0, 0});
    const engine::Vec2 z = engine::UISystem::ReferenceToScreen(scaler->referenceResolution);
    r["reference"] = {a.x, a.y, z.x, z.y};
    break;
  }
  reply = r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return reply.c_str();
}

// The script's `sounds`: what the game played since the last call and the loops that sound.
extern "C" EMSCRIPTEN_KEEPALIVE const char* jewelkin_sounds() {
  static std::string reply;
  reply = engine::SoundsNow().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return reply.c_str();
}

// Returns the decoded record as it comes from the game's reader, without the reparse the save
// command does. An empty string covers no key, no reader and no stored record alike.
extern "C" EMSCRIPTEN_KEEPALIVE const char* jewelkin_saved_record() {
  static std::string reply;
  // The static text still holds the last answer, which would otherwise be returned again when
  // there is no record.
  reply.clear();
  const auto& key = engine::AutomationHooks::saveKey;
  if (key.empty() || !engine::AutomationHooks::decodeSave) return reply.c_str();
  if (const auto stored = engine::Prefs::GetString(key)) {
    try {
      reply = engine::AutomationHooks::decodeSave(*stored);
    } catch (const std::exception& e) {
      // An exception must not leave a C function called from the page, so the reason is sent back
      // as text behind a fixed prefix.
      reply = std::string("unreadable: ") + e.what();
    }
  }
  return reply.c_str();
}
#endif
