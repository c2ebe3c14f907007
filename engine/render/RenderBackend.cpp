#include "engine/render/RenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <stdexcept>

#include "engine/platform/Log.h"

namespace engine {

namespace {
// Stretched copies not drawn for this many frames are dropped, and the oldest go first once
// they hold more than this many bytes.
constexpr uint64_t kStretchedFrames = 120;
constexpr size_t kStretchedBytes = size_t{48} << 20;

void DropUploads(Texture& t, void* renderer) {
  for (Texture::Upload& u : t.uploads)
    if (u.renderer == renderer) {
      if (u.texture) SDL_DestroyTexture(u.texture);
      u = Texture::Upload{};
    }
}
}  // namespace

RenderBackend::~RenderBackend() {
  Close();
}

void RenderBackend::Open(Mode mode, int width, int height, const std::string& title) {
  Close();
  mode_ = mode;
  opened_ = true;
  if (mode == Mode::None) return;
  if (mode == Mode::Window) {
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw std::runtime_error(std::string("video: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
    // In a browser the page sizes the canvas: width x height is its backing store in pixels,
    // chosen by the page from its size on the screen and the screen's density, and a turn or a
    // resize comes as a new size from the page (App::TakePageSize). SDL's own resizing and
    // density scaling would second-guess it.
    const Uint32 flags = 0;
#else
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) throw std::runtime_error(std::string("window: ") + SDL_GetError());
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw std::runtime_error(std::string("renderer: ") + SDL_GetError());
    slot_ = 0;
    // Text input (and the IME) opens only while an input field has the focus.
    SDL_StopTextInput();
  } else {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) throw std::runtime_error(std::string("surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    slot_ = 1;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void RenderBackend::Close() {
  DropStretched(true);
  if (renderer_) {
    Texture::ForEachLive(DropUploads, renderer_);
    SDL_DestroyRenderer(renderer_);
  }
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  window_ = nullptr;
  surface_ = nullptr;
  mode_ = Mode::None;
  opened_ = false;
}

int RenderBackend::width() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int RenderBackend::height() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void RenderBackend::Resize(int width, int height) {
  if (mode_ != Mode::Offscreen) return;
  if (surface_ && surface_->w == width && surface_->h == height) return;
  Open(Mode::Offscreen, width, height);
}

const char* RenderBackend::rendererName() const {
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
  return "none";
}

SDL_Texture* RenderBackend::Upload(const Texture& texture) {
  auto& t = const_cast<Texture&>(texture);
  Texture::Upload& u = t.uploads[slot_];
  if (u.renderer != renderer_) {
    if (u.texture && u.renderer) SDL_DestroyTexture(u.texture);
    u = Texture::Upload{};
  }
  if (!u.texture) {
    u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  texture.width(), texture.height());
    if (!u.texture) return nullptr;
    SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
    u.renderer = renderer_;
    u.version = 0;
  }
  if (u.version != texture.version()) {
    SDL_Surface* s = texture.surface();
    SDL_UpdateTexture(u.texture, nullptr, s->pixels, s->pitch);
    u.version = texture.version();
  }
  return u.texture;
}

int RenderBackend::Draw(const DrawList& list, Color background) {
  lastDrawCalls_ = 0;
  if (!renderer_) return 0;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, Color::To8(background.r), Color::To8(background.g),
                         Color::To8(background.b), Color::To8(background.a));
  SDL_RenderClear(renderer_);
  // The list is built for its own size; a window of another size shows it scaled to fit.
  const int w = width(), h = height();
  const bool scaled = list.width() > 0 && (list.width() != w || list.height() != h);
  if (scaled)
    SDL_RenderSetScale(renderer_, static_cast<float>(w) / list.width(),
                       static_cast<float>(h) / list.height());
  else
    SDL_RenderSetScale(renderer_, 1.f, 1.f);
  ClipRect current;
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  for (const DrawList::Batch& b : list.batches()) {
    if (!(b.clip == current)) {
      if (b.clip.active()) {
        SDL_Rect r{b.clip.x, b.clip.y, b.clip.w, b.clip.h};
        SDL_RenderSetClipRect(renderer_, &r);
      } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
      }
      current = b.clip;
    }
    if (b.clip.active() && (b.clip.w == 0 || b.clip.h == 0)) continue;
    SDL_Texture* tex = Upload(*b.texture);
    if (surface_ && !scaled && directSoftware)
      DrawSoftwareBatch(list, b, tex);
    else
      SDL_RenderGeometry(renderer_, tex, verts.data() + b.firstVertex, b.vertexCount,
                         idx.data() + b.firstIndex, b.indexCount);
    ++lastDrawCalls_;
  }
  ++frame_;
  DropStretched(false);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (mode_ == Mode::Window)
    SDL_RenderPresent(renderer_);
  else
    SDL_RenderFlush(renderer_);
  return lastDrawCalls_;
}

namespace {

// SDL's software renderer draws two triangles that make an upright rectangle of one colour as a
// rectangle: a fill when the texture rectangle is empty, else a copy of it. These are the
// rectangles as it derives them (the same float arithmetic), for the quads of a batch in the
// order the draw list makes them: top-left, top-right, bottom-right, bottom-left.
struct RectQuad {
  SDL_Rect dst{};
  SDL_Rect src{};
  SDL_Color color{};
  bool fill = false;
};

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool AsRect(const SDL_Vertex* v, int texw, int texh, RectQuad& q) {
  const SDL_FPoint &p0 = v[0].position, &p1 = v[1].position, &p2 = v[2].position,
                   &p3 = v[3].position;
  if (!(p0.y == p1.y && p2.y == p3.y && p0.x == p3.x && p1.x == p2.x)) return false;
  if (!(p0.x < p1.x && p0.y < p3.y)) return false;
  if (!(SameColor(v[0].color, v[1].color) && SameColor(v[0].color, v[2].color) &&
        SameColor(v[0].color, v[3].color)))
    return false;
  // Whole pixels only (the draw list rounds every corner): the integer rectangle is exact.
  if (p0.x != static_cast<float>(static_cast<int>(p0.x)) ||
      p0.y != static_cast<float>(static_cast<int>(p0.y)) ||
      p2.x != static_cast<float>(static_cast<int>(p2.x)) ||
      p2.y != static_cast<float>(static_cast<int>(p2.y)))
    return false;
  q.color = v[0].color;
  q.dst = SDL_Rect{static_cast<int>(p0.x), static_cast<int>(p0.y), static_cast<int>(p2.x - p0.x),
                   static_cast<int>(p2.y - p0.y)};
  const SDL_FPoint &uv0 = v[0].tex_coord, &uv1 = v[2].tex_coord;
  q.src.x = static_cast<int>(uv0.x * static_cast<float>(texw));
  q.src.y = static_cast<int>(uv0.y * static_cast<float>(texh));
  q.src.w = static_cast<int>(uv1.x * static_cast<float>(texw) - static_cast<float>(q.src.x));
  q.src.h = static_cast<int>(uv1.y * static_cast<float>(texh) - static_cast<float>(q.src.y));
  q.fill = q.src.w == 0 || q.src.h == 0;
  return true;
}

bool Inside(const SDL_Rect& r, const SDL_Rect& bounds) {
  return r.x >= bounds.x && r.y >= bounds.y && r.x + r.w <= bounds.x + bounds.w &&
         r.y + r.h <= bounds.y + bounds.h;
}

// The blended fill of SDL's software renderer, for its RGBA surfaces: the colour weighted by
// its alpha plus the pixel weighted by the rest, each rounded down (by tables: one alpha for
// the whole rectangle).
void BlendFill(SDL_Surface* s, const SDL_Rect& r, SDL_Color c) {
  const unsigned a = c.a, inva = 255u - a;
  Uint8 t[4][256];
  const unsigned add[4] = {c.r * a / 255u, c.g * a / 255u, c.b * a / 255u, a};
  for (int k = 0; k < 4; ++k)
    for (unsigned v = 0; v < 256; ++v) t[k][v] = static_cast<Uint8>(inva * v / 255u + add[k]);
  for (int y = r.y; y < r.y + r.h; ++y) {
    auto* row = static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + r.x * 4;
    for (int x = 0; x < r.w; ++x, row += 4) {
      row[0] = t[0][row[0]];
      row[1] = t[1][row[1]];
      row[2] = t[2][row[2]];
      row[3] = t[3][row[3]];
    }
  }
}

// SDL's blit of an RGBA picture onto its RGBA surfaces with a tint or an alpha below 255 (its
// general per-pixel blit, which is what SDL uses for that pair of formats): the tinted colour,
// weighted by the tinted alpha, plus the pixel weighted by the rest, each rounded down. Fully
// transparent texels leave the pixel as it is, as the formula does. A picture known to be
// opaque has one alpha throughout, the tint's: then by tables.
void ModulateBlend(const SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to,
                   SDL_Color c, bool opaqueSource) {
  const unsigned mr = c.r, mg = c.g, mb = c.b, ma = c.a;
  if (opaqueSource) {
    const unsigned a = ma, inva = 255u - a;
    Uint8 in[4][256], keep[256];
    const unsigned mod[3] = {mr, mg, mb};
    for (unsigned v = 0; v < 256; ++v) {
      for (int k = 0; k < 3; ++k) {
        const unsigned m = v * mod[k] / 255u;
        in[k][v] = static_cast<Uint8>(a < 255 ? m * a / 255u : m);
      }
      keep[v] = static_cast<Uint8>(inva * v / 255u);
    }
    for (int y = 0; y < to.h; ++y) {
      const auto* s = static_cast<const Uint8*>(src->pixels) +
                      static_cast<ptrdiff_t>(from.y + y) * src->pitch + from.x * 4;
      auto* d = static_cast<Uint8*>(dst->pixels) + static_cast<ptrdiff_t>(to.y + y) * dst->pitch +
                to.x * 4;
      for (int x = 0; x < to.w; ++x, s += 4, d += 4) {
        d[0] = static_cast<Uint8>(in[0][s[0]] + keep[d[0]]);
        d[1] = static_cast<Uint8>(in[1][s[1]] + keep[d[1]]);
        d[2] = static_cast<Uint8>(in[2][s[2]] + keep[d[2]]);
        d[3] = static_cast<Uint8>(a + keep[d[3]]);
      }
    }
    return;
  }
  for (int y = 0; y < to.h; ++y) {
    const auto* s = static_cast<const Uint8*>(src->pixels) +
                    static_cast<ptrdiff_t>(from.y + y) * src->pitch + from.x * 4;
    auto* d =
        static_cast<Uint8*>(dst->pixels) + static_cast<ptrdiff_t>(to.y + y) * dst->pitch + to.x * 4;
    for (int x = 0; x < to.w; ++x, s += 4, d += 4) {
      unsigned a = s[3] * ma / 255u;
      if (a == 0) continue;
      unsigned r = s[0] * mr / 255u, g = s[1] * mg / 255u, b = s[2] * mb / 255u;
      if (a < 255) {
        r = r * a / 255u;
        g = g * a / 255u;
        b = b * a / 255u;
      }
      const unsigned inva = 255u - a;
      d[0] = static_cast<Uint8>(r + inva * d[0] / 255u);
      d[1] = static_cast<Uint8>(g + inva * d[1] / 255u);
      d[2] = static_cast<Uint8>(b + inva * d[2] / 255u);
      d[3] = static_cast<Uint8>(a + inva * d[3] / 255u);
    }
  }
}

}  // namespace

void RenderBackend::DrawSoftwareBatch(const DrawList& list, const DrawList::Batch& b,
                                      SDL_Texture* tex) {
  const SDL_Vertex* verts = list.vertices().data() + b.firstVertex;
  const int* idx = list.indices().data() + b.firstIndex;
  // Only batches of whole quads: SDL pairs the triangles of a call two by two, so a call may
  // be split only between quads.
  bool quads = b.indexCount % 6 == 0;
  for (int i = 0; quads && i < b.indexCount; i += 6) {
    const int base = idx[i];
    quads = idx[i + 1] == base + 1 && idx[i + 2] == base + 2 && idx[i + 3] == base &&
            idx[i + 4] == base + 2 && idx[i + 5] == base + 3 && base + 3 < b.vertexCount;
  }
  if (!quads) {
    SDL_RenderGeometry(renderer_, tex, verts, b.vertexCount, idx, b.indexCount);
    return;
  }
  int pending = 0;  // first index not drawn yet
  for (int i = 0; i < b.indexCount; i += 6) {
    const SDL_Vertex* quad = verts + idx[i];
    RectQuad q;
    if (!AsRect(quad, b.texture->width(), b.texture->height(), q)) continue;
    // Fills, tinted pictures at their size and stretched pictures are drawn here; everything
    // else stays with SDL.
    const SDL_Rect surfaceRect{0, 0, surface_->w, surface_->h};
    const SDL_Rect clip =
        b.clip.active() ? SDL_Rect{b.clip.x, b.clip.y, b.clip.w, b.clip.h} : surfaceRect;
    const bool tinted =
        q.color.r != 255 || q.color.g != 255 || q.color.b != 255 || q.color.a != 255;
    const SDL_Rect texRect{0, 0, b.texture->width(), b.texture->height()};
    // A tinted picture at its own size: SDL's general per-pixel blit, done here.
    const bool tintedCopy = !q.fill && tinted && q.src.w == q.dst.w && q.src.h == q.dst.h &&
                            q.src.w > 0 && q.src.h > 0 && Inside(q.src, texRect);
    // Stretched: SDL stretches the picture untinted to the drawn size and blends that at its
    // size. A rectangle inside the surface but cut by the clip it stretches by other arithmetic:
    // that one stays with SDL.
    const bool stretched = !q.fill && q.src.w > 0 && q.src.h > 0 &&
                           (q.src.w != q.dst.w || q.src.h != q.dst.h) && Inside(q.src, texRect) &&
                           (!Inside(q.dst, surfaceRect) || Inside(q.dst, clip));
    if (!q.fill && !tintedCopy && !stretched) continue;
    SDL_Rect r;
    const bool seen =
        SDL_IntersectRect(&q.dst, &clip, &r) && SDL_IntersectRect(&r, &surfaceRect, &r);
    if (seen && i > pending)
      SDL_RenderGeometry(renderer_, tex, verts, b.vertexCount, idx + pending, i - pending);
    if (seen) {
      SDL_RenderFlush(renderer_);
      SDL_SetClipRect(surface_, nullptr);
    }
    if (seen || i == pending) pending = i + 6;
    if (!seen) continue;
    if (q.fill) {
      if (q.color.a == 255)
        SDL_FillRect(surface_, &r,
                     SDL_MapRGBA(surface_->format, q.color.r, q.color.g, q.color.b, 255));
      else
        BlendFill(surface_, r, q.color);
      continue;
    }
    const SDL_Surface* from = b.texture->surface();
    SDL_Rect part{q.src.x + (r.x - q.dst.x), q.src.y + (r.y - q.dst.y), r.w, r.h};
    bool opaque = false;
    if (stretched) {
      SDL_Surface* copy =
          StretchedCopy(*b.texture, q.src.x, q.src.y, q.src.w, q.src.h, q.dst.w, q.dst.h, opaque);
      if (!copy) {  // out of memory: SDL draws it after all
        SDL_RenderGeometry(renderer_, tex, verts, b.vertexCount, idx + i, 6);
        continue;
      }
      from = copy;
      part = SDL_Rect{r.x - q.dst.x, r.y - q.dst.y, r.w, r.h};
      if (!tinted) {
        // An opaque picture drawn untinted covers what is below: a plain copy.
        SDL_SetSurfaceBlendMode(copy, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_LowerBlit(copy, &part, surface_, &r);
        continue;
      }
    }
    ModulateBlend(from, part, surface_, r, q.color, opaque);
  }
  if (pending < b.indexCount)
    SDL_RenderGeometry(renderer_, tex, verts, b.vertexCount, idx + pending, b.indexCount - pending);
}

SDL_Surface* RenderBackend::StretchedCopy(const Texture& texture, int sx, int sy, int sw, int sh,
                                          int dw, int dh, bool& opaque) {
  for (Stretched& s : stretched_)
    if (s.serial == texture.serial() && s.version == texture.version() && s.sx == sx &&
        s.sy == sy && s.sw == sw && s.sh == sh && s.dw == dw && s.dh == dh) {
      s.lastFrame = frame_;
      opaque = s.opaque;
      return s.surface;
    }
  SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_RGBA32);
  if (!copy) return nullptr;
  SDL_Rect from{sx, sy, sw, sh};
  if (SDL_SoftStretchLinear(texture.surface(), &from, copy, nullptr) != 0) {
    SDL_FreeSurface(copy);
    return nullptr;
  }
  Stretched s;
  s.serial = texture.serial();
  s.version = texture.version();
  s.sx = sx;
  s.sy = sy;
  s.sw = sw;
  s.sh = sh;
  s.dw = dw;
  s.dh = dh;
  s.surface = copy;
  s.lastFrame = frame_;
  s.opaque = true;
  for (int y = 0; y < dh && s.opaque; ++y) {
    const auto* row =
        static_cast<const Uint8*>(copy->pixels) + static_cast<ptrdiff_t>(y) * copy->pitch;
    for (int x = 0; x < dw && s.opaque; ++x) s.opaque = row[x * 4 + 3] == 255;
  }
  opaque = s.opaque;
  stretched_.push_back(s);
  return copy;
}

void RenderBackend::DropStretched(bool all) {
  // Newest first, so that the byte budget drops the oldest.
  std::sort(stretched_.begin(), stretched_.end(),
            [](const Stretched& a, const Stretched& b) { return a.lastFrame > b.lastFrame; });
  size_t kept = 0, keptBytes = 0;
  for (Stretched& s : stretched_) {
    const size_t size = static_cast<size_t>(s.surface->pitch) * s.dh;
    const bool keep =
        !all && s.lastFrame + kStretchedFrames >= frame_ && keptBytes + size <= kStretchedBytes;
    if (keep) {
      stretched_[kept++] = s;
      keptBytes += size;
    } else {
      SDL_FreeSurface(s.surface);
    }
  }
  stretched_.resize(kept);
}

bool RenderBackend::SaveScreenshot(const std::filesystem::path& file) {
  if (surface_) {
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
      Log::Error("screenshot " + file.string() + ": " + IMG_GetError());
      return false;
    }
    return true;
  }
  if (!renderer_) return false;
  const int w = width(), h = height();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
      IMG_SavePNG(s, file.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

bool RenderBackend::RenderToPng(const DrawList& list, const std::filesystem::path& file,
                                Color background) {
  RenderBackend off;
  off.Open(Mode::Offscreen, list.width(), list.height());
  off.Draw(list, background);
  return off.SaveScreenshot(file);
}

}  // namespace engine
