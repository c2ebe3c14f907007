#include "engine/render/RenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

#include "engine/platform/Log.h"

namespace engine {

namespace {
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
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    SDL_RenderGeometry(renderer_, tex, verts.data() + b.firstVertex, b.vertexCount,
                       idx.data() + b.firstIndex, b.indexCount);
    ++lastDrawCalls_;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (mode_ == Mode::Window)
    SDL_RenderPresent(renderer_);
  else
    SDL_RenderFlush(renderer_);
  return lastDrawCalls_;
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
