#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/Math.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// A CPU-side RGBA picture that backends upload on first use and again whenever its version
// changes (glyph atlases grow while the game runs). Atlas pages keep a small white block so
// solid-colour quads can share a batch with the sprites or glyphs of the same page.
class Texture {
 public:
  Texture(int width, int height, bool withWhiteBlock);
  explicit Texture(SDL_Surface* adoptRgba32);  // takes ownership
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Surface* surface() const { return surface_; }
  uint32_t version() const { return version_; }
  // Unique for the run: a texture made later at the same address has another serial.
  uint64_t serial() const { return serial_; }
  void MarkChanged() { ++version_; }
  // Texel centre of the white block in pixels, or {-1,-1} when the texture has none.
  Vec2 whiteTexel() const { return white_; }
  bool hasWhite() const { return white_.x >= 0; }

  // The always-available 4x4 white texture for solid quads that follow a texture without one.
  static Texture& White();

  // When it was last drawn or laid out, in ticks of useTick (which the glyph cache advances once
  // a frame): caches free what has not been used for a while.
  mutable uint64_t lastUse = 0;
  static inline uint64_t useTick = 1;
  void MarkUsed() const { lastUse = useTick; }

  // Backend upload slots (0: window renderer, 1: offscreen renderer).
  struct Upload {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    uint32_t version = 0;
  };
  Upload uploads[2];
  // Every live texture, so a backend that goes away can drop its uploads.
  static void ForEachLive(void (*fn)(Texture&, void*), void* user);

 private:
  void Register();
  int width_ = 0, height_ = 0;
  SDL_Surface* surface_ = nullptr;
  void* pixels_ = nullptr;  // the blank texture's own zeroed memory (its surface points there)
  uint32_t version_ = 1;
  uint64_t serial_ = 0;
  Vec2 white_{-1, -1};
};

}  // namespace engine
