/*
 * Runs the UI's share of a frame from three engine hooks: window events become EventSystem calls,
 * root canvases are fitted to the screen, and their trees are walked into a draw list for the
 * backend. The functions share one State with the backend, the cached canvas order, the draw list
 * and the raycast targets. Layout refreshes both the canvas order and the scale factors, so code
 * that reads either calls it first. Drawing and raycasting build their matrices the same way,
 * parent times child from the screen matrix down, which keeps taps in line with the picture.
 */
#include "engine/ui/UISystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/App.h"
#include "engine/platform/Log.h"
#include "engine/platform/ScreenKeyboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

Color UISystem::background = Color(0, 0, 0, 1);

namespace {

// Uninstall clears only the hooks and the backend; the lists stay for the life of the process. The
// raw Canvas pointers are used again only while the hierarchy version they were gathered under
// still stands.
struct State {
  RenderBackend* backend = nullptr;
  // -1 marks a slot without a hook; Uninstall removes ids from 0 up.
  int hooks[3] = {-1, -1, -1};
  DrawList list;
  std::vector<Canvas*> canvases;
  // The order above stands while the hierarchy and every sort order stay as they were.
  uint64_t canvasesVersion = ~uint64_t{0};
  // Runs parallel to canvases: entry i is the sortOrder that canvases[i] had at the last rebuild.
  std::vector<int> canvasesSort;
  // A graphic with the matrix and clip it was reached under. Targets are stored in drawing order,
  // so reading them backwards gives the topmost first.
  struct Target {
    Graphic* graphic;
    Mat4 toScreen;
    ClipRect clip;
  };
  std::vector<Target> targets;
  std::vector<ClipRect> clipStack;
};

State& S() {
  static State s;
  return s;
}

// Canvas space has its origin in the middle with y up, the screen at the top left with y down,
// hence the shift by half a screen and the negative y scale. On a 540x960 screen at scale 2,
// canvas point (10, 20) lands on (270 + 20, 480 - 40) = (290, 440).
Mat4 ScreenMatrix(Vec2 screen, float scale) {
  return Mat4::Translation(Vec3{screen.x / 2, screen.y / 2, 0}) *
         Mat4::Scale(Vec3{scale, -scale, 1});
}

// Screen bounding box of an element's rectangle.
Rect ScreenBounds(const RectTransform& t, const Mat4& m) {
  const Rect r = t.rect();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  // All four corners are needed: the matrix flips y and may rotate, so any corner can turn out to
  // be the extreme one.
  for (Vec2 p : {Vec2{r.xMin(), r.yMin()}, Vec2{r.xMax(), r.yMin()}, Vec2{r.xMin(), r.yMax()},
                 Vec2{r.xMax(), r.yMax()}}) {
    const Vec3 s = m.MultiplyPoint(Vec3{p.x, p.y, 0});
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

ClipRect Intersect(const ClipRect& outer, const Rect& r) {
  int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  int x1 = static_cast<int>(std::ceil(r.x + r.width)),
      y1 = static_cast<int>(std::ceil(r.y + r.height));
  if (outer.active()) {
    x0 = std::max(x0, outer.x);
    y0 = std::max(y0, outer.y);
    x1 = std::min(x1, outer.x + outer.w);
    y1 = std::min(y1, outer.y + outer.h);
  }
  return ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A disabled mask counts as none, so callers need to test only the pointer.
const Mask* MaskOf(const GameObject& go) {
  const Mask* m = go.GetComponent<Mask>();
  return m && m->enabled ? m : nullptr;
}

// The content of a masked scroll view that culls: its children lying wholly outside the clip
// (or shrunk to nothing) are not walked at all.
const RectTransform* CulledContentOf(const GameObject& go) {
  for (Component* c : go.components())
    if (auto* s = dynamic_cast<ScrollRect*>(c); s && s->enabled && s->cullContent && s->content)
      return s->content.get();
  return nullptr;
}

// Looks at the element's own rectangle only, so descendants sticking out of it are dropped along
// with it. Merely touching an edge is outside: with a clip from 100 to 150, an element starting at
// 150 is skipped.
bool OutsideClip(const RectTransform& t, const Mat4& m, const ClipRect& clip) {
  const Rect b = ScreenBounds(t, m);
  // Written as a negated comparison so that a NaN size counts as nothing to draw too.
  if (!(b.width > 0) || !(b.height > 0)) return true;
  if (!clip.active()) return false;
  return b.x >= static_cast<float>(clip.x + clip.w) ||
         b.x + b.width <= static_cast<float>(clip.x) ||
         b.y >= static_cast<float>(clip.y + clip.h) || b.y + b.height <= static_cast<float>(clip.y);
}

// Draws a node's own graphics, then its children over them. An inactive or destroyed node ends the
// walk for its whole subtree. Culling applies to the direct children of the scroll content, not to
// deeper levels, because each call decides the flag afresh for its own children.
void DrawNode(RectTransform& t, const Mat4& m, UIDrawContext& ctx, bool cullChildren = false) {
  GameObject& go = *t.gameObject();
  if (!go.activeSelf() || go.isDestroyed()) return;
  const Mask* mask = MaskOf(go);
  // The context is shared by the whole walk and the recursion overwrites this matrix, so the
  // node's graphics must be drawn before any child is visited.
  ctx.localToScreen = m;
  for (Component* c : go.components()) {
    auto* g = dynamic_cast<Graphic*>(c);
    if (!g || !g->enabled) continue;
    // A mask that hides its graphic silences every Graphic on the same object; the children are
    // still drawn.
    if (mask && !mask->showMaskGraphic) continue;
    g->Draw(ctx);
  }
  const RectTransform* culled = mask ? CulledContentOf(go) : nullptr;
  // Pushed after the node's own graphics, so the mask clips its children but not its own picture.
  // PopClip below must match it, or the clip would leak to the siblings.
  if (mask) ctx.list->PushClip(ScreenBounds(t, m));
  for (RectTransform* child : t.children()) {
    const Mat4 cm = m * child->localMatrix();
    if (cullChildren && OutsideClip(*child, cm, ctx.list->clip())) continue;
    DrawNode(*child, cm, ctx, child == culled);
  }
  if (mask) ctx.list->PopClip();
}

// Mirrors DrawNode's order without drawing. The clip is passed by value, so a mask narrows it for
// its own subtree and nothing has to be popped. Unlike in drawing, a hidden mask graphic still
// becomes a target, and scroll content isn't culled.
void CollectTargets(RectTransform& t, const Mat4& m, ClipRect clip) {
  GameObject& go = *t.gameObject();
  if (!go.activeSelf() || go.isDestroyed()) return;
  for (Component* c : go.components()) {
    auto* g = dynamic_cast<Graphic*>(c);
    if (g && g->enabled && g->raycastTarget) S().targets.push_back({g, m, clip});
  }
  if (MaskOf(go)) clip = Intersect(clip, ScreenBounds(t, m));
  for (RectTransform* child : t.children()) CollectTargets(*child, m * child->localMatrix(), clip);
}

// Root canvas above t and the matrix from the root's space to the screen.
Canvas* RootCanvasOf(const RectTransform& t) {
  const RectTransform* root = &t;
  while (root->parent()) root = root->parent();
  // Only the topmost ancestor is asked for a Canvas; one nested lower in the tree doesn't count.
  Canvas* c = root->gameObject()->GetComponent<Canvas>();
  return c;
}

bool InvertAffine2D(const Mat4& m, Vec2 screen, Vec2& local) {
  // Screen point = A * (x, y) + b with A the 2x2 of the x and y columns (z dropped).
  const float a = m.m[0][0], b = m.m[1][0], c = m.m[0][1], d = m.m[1][1];
  // For the screen matrix of a 540x960 screen at scale 2, a = 2, d = -2 and det = -4. Screen point
  // (290, 440) gives px = 20, py = -40 and so local (10, 20). A determinant near zero means an
  // element flattened to a line or a point: there is no inverse, and local is left as it was.
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-9f) return false;
  const float px = screen.x - m.m[3][0], py = screen.y - m.m[3][1];
  local = Vec2{(d * px - b * py) / det, (-c * px + a * py) / det};
  return true;
}

void PumpWindowEvents() {
  RenderBackend* b = S().backend;
  // A browser's page turned or resized: the canvas takes its new size before this frame's
  // events are read and its layout is made, as a desktop window's drawable follows the window.
  if (int w = 0, h = 0; b->window() && App::TakePageSize(w, h))
    SDL_SetWindowSize(b->window(), w, h);
  SDL_Event e;
  int ww = 1, wh = 1;
  if (b->window()) SDL_GetWindowSize(b->window(), &ww, &wh);
  // Mouse positions come in window units, the UI works in drawable pixels. A window 400 wide with
  // an 800 pixel drawable gives sx = 2, so a click at 100 becomes 200.
  const float sx = ww > 0 ? static_cast<float>(b->width()) / ww : 1.f;
  const float sy = wh > 0 ? static_cast<float>(b->height()) / wh : 1.f;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // Suspend comes before Quit, so closing the window takes the same step as going to the
        // background.
        App::Suspend();
        App::Quit(0);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_TERMINATING:
        App::Suspend();
        break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a touch as a mouse event, marked SDL_TOUCH_MOUSEID. Those are
        // dropped here and below, since the finger events already deliver the touch; otherwise one
        // tap would press twice. The real mouse uses pointer id -1.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          EventSystem::PointerDown(-1, Vec2{e.button.x * sx, e.button.y * sy});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          EventSystem::PointerUp(-1, Vec2{e.button.x * sx, e.button.y * sy});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          EventSystem::PointerMove(-1, Vec2{e.motion.x * sx, e.motion.y * sy});
        break;
      case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        // The wheel is aimed at whatever lies under the cursor, so its position is asked for
        // separately.
        SDL_GetMouseState(&mx, &my);
        // SDL reports flipped scrolling with reversed signs; multiplying by -1 turns them back.
        const float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        EventSystem::Wheel(Vec2{mx * sx, my * sy},
                           Vec2{e.wheel.preciseX * dir, e.wheel.preciseY * dir});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // SDL gives finger positions as fractions of the window, so they scale by the drawable
        // size directly, without sx and sy.
        const Vec2 p{e.tfinger.x * b->width(), e.tfinger.y * b->height()};
        // Keeping the low 31 bits makes the id non-negative, so a finger can't be taken for the
        // mouse's -1.
        const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
        if (e.type == SDL_FINGERDOWN)
          EventSystem::PointerDown(id, p);
        else if (e.type == SDL_FINGERUP)
          EventSystem::PointerUp(id, p);
        else
          EventSystem::PointerMove(id, p);
        break;
      }
      case SDL_TEXTINPUT:
        EventSystem::TextInput(e.text.text);
        break;
      case SDL_TEXTEDITING:
        EventSystem::TextEditing(e.edit.text, e.edit.start);
        break;
      case SDL_KEYDOWN:
        // Escape and a phone's back key are the back action; a held key repeats nothing there.
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
            e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
          if (!e.key.repeat) EventSystem::Back();
        } else {
          // Repeats are passed on here, unlike for the back action.
          EventSystem::Key(e.key.keysym.sym);
        }
        break;
      default:
        break;
    }
  }
  // Published on every pump, whether or not a resize event came, and before the layout phase.
  App::SetScreenSize(Vec2{static_cast<float>(b->width()), static_cast<float>(b->height())});
}

// While an input field has the keyboard, the keyboard's place follows the field on the screen
// (a turned or resized screen lays it out somewhere else).
void FollowKeyboard() {
  // Called right after Layout in the same hook. With no selected field, a destroyed one or one
  // without a root canvas, the keyboard stays where it is.
  if (!ScreenKeyboard::isOpen()) return;
  Component* field = EventSystem::selected();
  Mat4 m;
  if (!field || field->gameObject()->isDestroyed() ||
      !UISystem::LocalToScreen(field->transform(), m))
    return;
  const Rect b = ScreenBounds(field->transform(), m);
  // Rounded as the field rounds its place when it opens the keyboard.
  ScreenKeyboard::Follow(
      SDL_Rect{static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(b.y)),
               static_cast<int>(std::ceil(b.width)), static_cast<int>(std::ceil(b.height))});
}

}  // namespace

// Uninstalling first means a second Install replaces the hooks instead of running each phase
// twice. The hooks capture nothing and read the backend from the State whenever they run.
void UISystem::Install(RenderBackend* backend) {
  Uninstall();
  State& s = S();
  s.backend = backend;
  s.hooks[0] = Engine::AddHook(EnginePhase::Input, [] {
    RenderBackend* b = S().backend;
    if (b && b->mode() == RenderBackend::Mode::Window) PumpWindowEvents();
  });
  s.hooks[1] = Engine::AddHook(EnginePhase::Layout, [] {
    UISystem::Layout();
    FollowKeyboard();
  });
  s.hooks[2] = Engine::AddHook(EnginePhase::Draw, [] {
    RenderBackend* b = S().backend;
    if (!b || b->mode() == RenderBackend::Mode::None) return;
    UISystem::BuildDrawList();
    UISystem::Present();
  });
}

// Can be called repeatedly: the ids go back to -1, so no hook is removed twice. The backend is let
// go, not deleted.
void UISystem::Uninstall() {
  State& s = S();
  for (int& h : s.hooks) {
    if (h >= 0) Engine::RemoveHook(h);
    h = -1;
  }
  s.backend = nullptr;
}

RenderBackend* UISystem::backend() {
  return S().backend;
}

Vec2 UISystem::screenSize() {
  RenderBackend* b = S().backend;
  if (b && b->mode() == RenderBackend::Mode::Window)
    return Vec2{static_cast<float>(b->width()), static_cast<float>(b->height())};
  const Vec2 s = App::screenSize();
  // Used for offscreen, none and no backend at all; 540x960 stands in until App has a size that is
  // positive both ways.
  return s.x > 0 && s.y > 0 ? s : Vec2{540, 960};
}

// Returns the shared cache, not a copy: a later call may rebuild it in place, so don't change the
// hierarchy while looping over the result.
const std::vector<Canvas*>& UISystem::canvasesInOrder() {
  State& s = S();
  auto& list = s.canvases;
  // Nothing changed since the last call: the same canvases in the same order. Only the sort
  // orders (plain fields) are looked at again.
  if (s.canvasesVersion == World::hierarchyVersion() && s.canvasesSort.size() == list.size()) {
    bool same = true;
    // The stored pointers are followed only after the version check above has passed, as a changed
    // hierarchy may have removed a canvas.
    for (size_t i = 0; i < list.size() && same; ++i) same = list[i]->sortOrder == s.canvasesSort[i];
    if (same) return list;
  }
  // Canvases are gathered in scene order, then root order. The sort below moves only past strictly
  // greater values, so equal ones keep that order: 0, 5, 0 becomes 0, 0, 5 with the first 0 still
  // in front.
  list.clear();
  for (Scene* scene : World::scenes())
    for (RectTransform* root : scene->roots()) {
      GameObject* go = root->gameObject();
      if (go->isDestroyed() || !go->activeSelf()) continue;
      if (Canvas* c = go->GetComponent<Canvas>(); c && c->enabled) list.push_back(c);
    }
  // Insertion sort: stable, and it allocates nothing (a frame's canvases are few).
  for (size_t i = 1; i < list.size(); ++i)
    for (size_t j = i; j > 0 && list[j - 1]->sortOrder > list[j]->sortOrder; --j)
      std::swap(list[j - 1], list[j]);
  s.canvasesSort.clear();
  for (Canvas* c : list) s.canvasesSort.push_back(c->sortOrder);
  s.canvasesVersion = World::hierarchyVersion();
  return list;
}

// Repeating it with nothing changed gives the same result, which lets queries call it freely. It
// overwrites the root's whole placement, so values set on a root canvas elsewhere don't last.
void UISystem::Layout() {
  const Vec2 screen = screenSize();
  for (Canvas* c : canvasesInOrder()) {
    const CanvasScaler* scaler = c->gameObject()->GetComponent<CanvasScaler>();
    const float scale = scaler && scaler->enabled ? scaler->ScaleFor(screen) : 1.f;
    c->set_scaleFactorForLayout(scale);
    RectTransform& t = c->transform();
    // Centred anchors and pivot with a zero position put the root's origin mid-screen, where
    // ScreenMatrix expects it.
    t.set_anchorMin({0.5f, 0.5f});
    t.set_anchorMax({0.5f, 0.5f});
    t.set_pivot({0.5f, 0.5f});
    t.set_anchoredPosition({0, 0});
    // Size in canvas units: 1080x1920 pixels at scale 2 make a 540x960 root. ScreenMatrix
    // multiplies the scale back in, so the root's own scale stays 1 or it would count twice.
    t.set_sizeDelta(screen / scale);
    t.set_localScale({1, 1, 1});
    t.set_localEulerAngles({0, 0, 0});
  }
}

namespace {

// A root canvas whose own picture is a plain opaque colour fills the whole screen (the layout
// gives a root the screen's rectangle): nothing of the canvases below it can show.
bool HidesCanvasesBelow(const Canvas& c) {
  const GameObject& go = *c.gameObject();
  // DrawNode skips the pictures of such a mask, so they cover nothing.
  if (const Mask* mask = MaskOf(go); mask && !mask->showMaskGraphic) return false;
  for (Component* k : go.components()) {
    const auto* image = dynamic_cast<const Image*>(k);
    if (image && image->enabled && !image->sprite && image->type == Image::Type::Simple &&
        image->drawColor().a >= 1.f)
      return true;
  }
  return false;
}

}  // namespace

// Refills the one shared list, so a reference from an earlier call shows the new frame afterwards.
DrawList& UISystem::BuildDrawList() {
  Layout();
  State& s = S();
  const Vec2 screen = screenSize();
  s.list.Clear(static_cast<int>(screen.x), static_cast<int>(screen.y));
  UIDrawContext ctx;
  ctx.list = &s.list;
  // Drawing starts at the topmost canvas that covers the screen: the rasteriser (software
  // above all) is spared whole screens hidden under an opaque overlay or a closed fader.
  size_t first = 0;
  // Searches from the top down. With three canvases and the middle one opaque, i = 2 fails, i = 1
  // matches, and canvases 1 and 2 are drawn. Without a match drawing starts at 0.
  for (size_t i = s.canvases.size(); i-- > 0;)
    if (HidesCanvasesBelow(*s.canvases[i])) {
      first = i;
      break;
    }
  for (size_t i = first; i < s.canvases.size(); ++i) {
    Canvas* c = s.canvases[i];
    ctx.canvasScale = c->scaleFactor();
    RectTransform& root = c->transform();
    DrawNode(root, ScreenMatrix(screen, c->scaleFactor()) * root.localMatrix(), ctx);
  }
  s.list.Finish();
  return s.list;
}

// The list as the last BuildDrawList left it; nothing is rebuilt here.
DrawList& UISystem::drawList() {
  return S().list;
}

int UISystem::Present() {
  RenderBackend* b = S().backend;
  if (!b || b->mode() == RenderBackend::Mode::None) return 0;
  // An offscreen target has no window to follow, so it is brought to the size the list was laid
  // out for.
  if (b->mode() == RenderBackend::Mode::Offscreen) {
    const Vec2 screen = screenSize();
    b->Resize(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
  return b->Draw(S().list, background);
}

// Needs no installed backend. It rebuilds the shared list, which a following Present would then
// draw.
bool UISystem::Screenshot(const std::filesystem::path& file) {
  BuildDrawList();
  return RenderBackend::RenderToPng(S().list, file, background);
}

Graphic* UISystem::Raycast(Vec2 screen) {
  State& s = S();
  s.targets.clear();
  const Vec2 size = screenSize();
  // Must come before the loop: it refreshes s.canvases and the scale factors read there.
  Layout();
  // Every canvas is walked, even those BuildDrawList skips as covered, so an opaque picture that
  // isn't a raycast target lets taps through.
  for (Canvas* c : s.canvases) {
    RectTransform& root = c->transform();
    CollectTargets(root, ScreenMatrix(size, c->scaleFactor()) * root.localMatrix(), ClipRect{});
  }
  for (auto it = s.targets.rbegin(); it != s.targets.rend(); ++it) {
    // Left and top edges are inside, right and bottom outside: a clip at x 100 with width 50 takes
    // 100 up to just under 150.
    if (it->clip.active() && !(screen.x >= it->clip.x && screen.x < it->clip.x + it->clip.w &&
                               screen.y >= it->clip.y && screen.y < it->clip.y + it->clip.h))
      continue;
    Vec2 local;
    if (InvertAffine2D(it->toScreen, screen, local) && it->graphic->HitTest(local))
      return it->graphic;
  }
  return nullptr;
}

bool UISystem::LocalToScreen(const RectTransform& t, Mat4& out) {
  Canvas* c = RootCanvasOf(t);
  if (!c) return false;
  // The scale factor read next is set by Layout, so an element can be asked for before the frame's
  // layout phase.
  Layout();
  out = ScreenMatrix(screenSize(), c->scaleFactor()) * t.localToWorld();
  return true;
}

bool UISystem::ScreenToLocal(const RectTransform& t, Vec2 screen, Vec2& local) {
  Mat4 m;
  // On failure local stays unchanged, be it for want of a root canvas or because the element is
  // flattened.
  return LocalToScreen(t, m) && InvertAffine2D(m, screen, local);
}

bool UISystem::ScreenCenterOf(const RectTransform& t, Vec2& screen) {
  Mat4 m;
  if (!LocalToScreen(t, m)) return false;
  // The rectangle need not be centred on the local origin, so its own centre is transformed rather
  // than (0, 0).
  const Vec2 c = t.rect().center();
  const Vec3 p = m.MultiplyPoint(Vec3{c.x, c.y, 0});
  screen = Vec2{p.x, p.y};
  return true;
}

// Runs no layout, so the value is the one the last Layout set.
float UISystem::CanvasScaleOf(const RectTransform& t) {
  Canvas* c = RootCanvasOf(t);
  return c ? c->scaleFactor() : 1.f;
}

Vec2 UISystem::ReferenceToScreen(Vec2 reference) {
  const Vec2 screen = screenSize();
  Layout();
  for (Canvas* c : S().canvases) {
    const CanvasScaler* scaler = c->gameObject()->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled) continue;
    const float k = c->scaleFactor();
    const Vec2 ref = scaler->referenceResolution;
    // Both spaces have y down, so nothing is flipped. On a 1080x2400 screen with reference 540x960
    // and scale 2, point (100, 200) becomes (540 - 170 * 2, 1200 - 280 * 2) = (200, 640).
    return Vec2{screen.x / 2 + (reference.x - ref.x / 2) * k,
                screen.y / 2 + (reference.y - ref.y / 2) * k};
  }
  return reference;
}

}  // namespace engine
