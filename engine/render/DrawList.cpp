/*
 * Turns one frame's quads and triangles into vertex, index and batch arrays for the renderer, in
 * two phases. Add calls cull and stage geometry through Emit, which asks Current for the element
 * to append to, and Finish then links elements into runs and copies them out run by run. Elements
 * and runs refer to staged data and to each other by index, so growing the vectors breaks no link.
 * A frame goes Clear, clips and adds, Finish, and only then are the batches ready to read.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kRunLookBack = 24;  // how far back an element may look for a run to join

// A null texture means solid colour, which can share a run with a textured element only if that
// texture has a white texel to sample. Two different textures never match.
bool Compatible(const Texture* run, const Texture* e) {
  if (run == e) return true;
  if (!e) return run->hasWhite();
  if (!run) return e->hasWhite();
  return false;
}
}  // namespace

void DrawList::Clear(int w, int h) {
  width_ = w;
  height_ = h;
  open_ = false;
  clip_ = ClipRect{};
  clipStack_.clear();
  elements_.clear();
  stage_.clear();
  stageIndices_.clear();
  runs_.clear();
  batches_.clear();
  vertices_.clear();
  indices_.clear();
  quadCount_ = 0;
}

void DrawList::Reserve(size_t quads) {
  stage_.reserve(quads * 4);
  stageIndices_.reserve(quads * 6);
  vertices_.reserve(quads * 4);
  indices_.reserve(quads * 6);
}

// Rounds outward so that partly covered pixels stay inside: x 10.3 with width 5.2 spans 10 to 16,
// a width of 6. The previous clip is saved even when inactive, so PopClip can restore "no clip".
void DrawList::PushClip(const Rect& r) {
  clipStack_.push_back(clip_);
  int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  int x1 = static_cast<int>(std::ceil(r.x + r.width)),
      y1 = static_cast<int>(std::ceil(r.y + r.height));
  if (clip_.active()) {
    x0 = std::max(x0, clip_.x);
    y0 = std::max(y0, clip_.y);
    x1 = std::min(x1, clip_.x + clip_.w);
    y1 = std::min(y1, clip_.y + clip_.h);
  }
  // An empty intersection becomes size 0, which still counts as active; a negative width would
  // switch clipping off.
  clip_ = ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  open_ = false;
}

void DrawList::PopClip() {
  if (clipStack_.empty()) return;
  clip_ = clipStack_.back();
  clipStack_.pop_back();
  open_ = false;
}

// The reference points into elements_, so it holds only until the next element is pushed.
DrawList::Element& DrawList::Current(const Texture* texture, int vertexCount) {
  if (open_ && !elements_.empty()) {
    Element& e = elements_.back();
    if (e.clip == clip_ && Compatible(e.texture, texture)) {
      // A group that began with solid quads takes the first real texture it meets; its solid
      // vertices find their white texel in Finish.
      if (!e.texture) e.texture = texture;
      return e;
    }
  }
  Element e{};
  e.texture = texture;
  e.clip = clip_;
  // Inverted bounds, so the first quad's min and max replace them.
  e.x0 = e.y0 = 1e30f;
  e.x1 = e.y1 = -1e30f;
  e.firstVertex = static_cast<int>(stage_.size());
  e.firstIndex = static_cast<int>(stageIndices_.size());
  e.batch = -1;
  e.nextInBatch = -1;
  elements_.push_back(e);
  open_ = true;
  return elements_.back();
}

void DrawList::Emit(const Vec2* pos, const Vec2* uv, const Color* color, int n,
                    const Texture* texture) {
  float x0 = pos[0].x, x1 = pos[0].x, y0 = pos[0].y, y1 = pos[0].y;
  for (int k = 1; k < n; ++k) {
    x0 = std::min(x0, pos[k].x);
    x1 = std::max(x1, pos[k].x);
    y0 = std::min(y0, pos[k].y);
    y1 = std::max(y1, pos[k].y);
  }
  // Off screen or outside the clip: nothing to draw.
  if (x1 <= 0 || y1 <= 0 || x0 >= width_ || y0 >= height_) return;
  if (clip_.active() &&
      (x1 <= clip_.x || y1 <= clip_.y || x0 >= clip_.x + clip_.w || y0 >= clip_.y + clip_.h))
    return;
  // One corner with some alpha is enough to keep the shape, as in a fade to transparent.
  bool visible = false;
  for (int k = 0; k < n; ++k) visible |= color[k].a > 0.f;
  if (!visible) return;

  Element& e = Current(texture, n);
  // Indices count from the element's own first vertex, so Finish can move the element anywhere in
  // a batch by adding one offset.
  const int base = static_cast<int>(stage_.size()) - e.firstVertex;
  for (int k = 0; k < n; ++k) {
    StageVertex v;
    v.pos = pos[k];
    // A negative u marks a solid vertex, since the texture it will sample is not settled until
    // Finish.
    v.uv = uv ? uv[k] : Vec2{-1, -1};
    v.color = SDL_Color{Color::To8(color[k].r), Color::To8(color[k].g), Color::To8(color[k].b),
                        Color::To8(color[k].a)};
    stage_.push_back(v);
  }
  if (n == 4) {
    // RenderBackend::DrawSoftwareBatch looks for exactly this index pattern; another order would
    // send the batch to SDL_RenderGeometry whole.
    for (int i : {0, 1, 2, 0, 2, 3}) stageIndices_.push_back(base + i);
    ++quadCount_;
  } else {
    for (int i = 0; i < n; ++i) stageIndices_.push_back(base + i);
  }
  e.vertexCount += n;
  e.indexCount = static_cast<int>(stageIndices_.size()) - e.firstIndex;
  e.x0 = std::min(e.x0, x0);
  e.y0 = std::min(e.y0, y0);
  e.x1 = std::max(e.x1, x1);
  e.y1 = std::max(e.y1, y1);
}

void DrawList::AddQuad(const Texture* texture, const Vec2 pos[4], const Vec2 uv[4],
                       const Color color[4]) {
  // Comes before culling, so a texture counts as used even when its quad is off screen.
  if (texture) texture->MarkUsed();
  Emit(pos, texture ? uv : nullptr, color, 4, texture);
}

void DrawList::AddSolidQuad(const Vec2 pos[4], const Color& color) {
  const Color c[4] = {color, color, color, color};
  Emit(pos, nullptr, c, 4, nullptr);
}

void DrawList::AddTriangle(const Texture* texture, const Vec2 pos[3], const Vec2 uv[3],
                           const Color color[3]) {
  Emit(pos, texture ? uv : nullptr, color, 3, texture);
}

// Tests the run's overall bounds first, then each element, because the overall box may span empty
// gaps. Touching edges do not overlap.
bool DrawList::Overlaps(const Run& run, const Element& e) const {
  if (run.x1 <= e.x0 || run.x0 >= e.x1 || run.y1 <= e.y0 || run.y0 >= e.y1) return false;
  for (int i = run.firstElement; i >= 0; i = elements_[i].nextInBatch) {
    const Element& o = elements_[i];
    if (!(o.x1 <= e.x0 || o.x0 >= e.x1 || o.y1 <= e.y0 || o.y0 >= e.y1)) return true;
  }
  return false;
}

void DrawList::Finish() {
  runs_.clear();
  for (int i = 0; i < static_cast<int>(elements_.size()); ++i) {
    Element& e = elements_[i];
    int target = -1;
    const int last = static_cast<int>(runs_.size()) - 1;
    // With last = 30 the search stops at run 6, so at most 25 runs are tried.
    const int stop = reorder ? std::max(0, last - kRunLookBack) : last;
    // Walks from the newest run back. With runs A, B and a new element matching A, it joins A only
    // if it clears B; overlapping B ends the search, since joining A would draw it underneath. The
    // matching run itself needs no overlap test, because the element goes at its end.
    for (int r = last; r >= stop && r >= 0; --r) {
      Run& run = runs_[r];
      if (run.clip == e.clip && Compatible(run.texture, e.texture)) {
        target = r;
        break;
      }
      if (!reorder || Overlaps(run, e)) break;
    }
    if (target < 0) {
      runs_.push_back(Run{e.texture, e.clip, i, i, e.x0, e.y0, e.x1, e.y1});
      e.batch = static_cast<int>(runs_.size() - 1);
      continue;
    }
    Run& run = runs_[target];
    if (!run.texture) run.texture = e.texture;
    // Appending at the tail keeps the run's elements in the order they were added.
    elements_[run.lastElement].nextInBatch = i;
    run.lastElement = i;
    run.x0 = std::min(run.x0, e.x0);
    run.y0 = std::min(run.y0, e.y0);
    run.x1 = std::max(run.x1, e.x1);
    run.y1 = std::max(run.y1, e.y1);
    e.batch = target;
  }

  vertices_.clear();
  indices_.clear();
  batches_.clear();
  for (const Run& run : runs_) {
    Batch b;
    b.texture = run.texture ? run.texture : &Texture::White();
    b.clip = run.clip;
    b.firstVertex = static_cast<int>(vertices_.size());
    b.firstIndex = static_cast<int>(indices_.size());
    const float iw = 1.f / static_cast<float>(b.texture->width());
    const float ih = 1.f / static_cast<float>(b.texture->height());
    const Vec2 white = b.texture->whiteTexel();
    for (int i = run.firstElement; i >= 0; i = elements_[i].nextInBatch) {
      const Element& e = elements_[i];
      // Indices are relative to the batch's first vertex: an element placed after 4 vertices has
      // its index 0 written as 4.
      const int offset = static_cast<int>(vertices_.size()) - b.firstVertex;
      for (int k = 0; k < e.vertexCount; ++k) {
        const StageVertex& s = stage_[e.firstVertex + k];
        // Solid vertices get the white texel of the run's final texture; the pixel coordinates are
        // then scaled to 0..1, so u = 64 in a texture 256 wide becomes 0.25.
        const Vec2 uv = s.uv.x < 0 ? white : s.uv;
        // Whole pixels: edges shared by neighbouring quads (the nine slices of a panel) then
        // meet exactly, and the software renderer leaves no seam between them.
        vertices_.push_back(SDL_Vertex{
            {std::round(s.pos.x), std::round(s.pos.y)}, s.color, {uv.x * iw, uv.y * ih}});
      }
      for (int k = 0; k < e.indexCount; ++k)
        indices_.push_back(offset + stageIndices_[e.firstIndex + k]);
    }
    b.vertexCount = static_cast<int>(vertices_.size()) - b.firstVertex;
    b.indexCount = static_cast<int>(indices_.size()) - b.firstIndex;
    if (b.indexCount > 0) batches_.push_back(b);
  }
}

}  // namespace engine
