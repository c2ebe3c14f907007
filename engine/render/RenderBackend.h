#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/DrawList.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// Where a frame's draw list goes: a real window, an offscreen software surface (screenshots,
// headless runs) or nowhere (pure logic tests).
class RenderBackend {
 public:
  enum class Mode { Window, Offscreen, None };

  RenderBackend() = default;
  ~RenderBackend();
  RenderBackend(const RenderBackend&) = delete;
  RenderBackend& operator=(const RenderBackend&) = delete;

  // Window: portrait 540 x 960 by default, resizable; accelerated when available, software
  // otherwise. Offscreen: a software surface of that size. Throws std::runtime_error on failure.
  void Open(Mode mode, int width = 540, int height = 960, const std::string& title = "");
  void Close();
  Mode mode() const { return mode_; }
  bool isOpen() const { return mode_ != Mode::None || opened_; }

  // Drawable size in pixels (follows the window when it is resized).
  int width() const;
  int height() const;
  void Resize(int width, int height);  // offscreen only; windows follow the user

  // Clears to the background colour and draws every batch; windows present the frame.
  // Returns the number of geometry calls made.
  int Draw(const DrawList& list, Color background = Color::Black());

  // PNG of the last drawn frame. False (and a logged reason) when it cannot be written.
  bool SaveScreenshot(const std::filesystem::path& file);
  // The offscreen surface (RGBA32), for tests that read pixels.
  SDL_Surface* surface() const { return surface_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  const char* rendererName() const;
  int lastDrawCalls() const { return lastDrawCalls_; }
  // Offscreen, upright rectangles of one colour are drawn straight onto the surface (fills, and
  // stretched pictures from a kept stretched copy) with the pixels SDL's renderer would make.
  // Set false to draw everything through SDL's renderer, for comparisons.
  bool directSoftware = true;

  // Draws a list into a fresh software surface and writes it as PNG (used for screenshots
  // from a window or a headless run alike).
  static bool RenderToPng(const DrawList& list, const std::filesystem::path& file,
                          Color background = Color::Black());

 private:
  // A picture's source rectangle stretched to a drawn size as SDL's software renderer stretches
  // it before blending (bilinear, untinted), kept while frames draw it at that size.
  struct Stretched {
    uint64_t serial = 0;
    uint32_t version = 0;
    int sx = 0, sy = 0, sw = 0, sh = 0, dw = 0, dh = 0;
    SDL_Surface* surface = nullptr;
    bool opaque = false;  // every pixel's alpha is 255
    uint64_t lastFrame = 0;
  };
  SDL_Texture* Upload(const Texture& texture);
  // Offscreen software drawing of one batch: rectangles of one colour go straight to the
  // surface (fills; stretched pictures from a kept stretched copy), everything else through
  // SDL's renderer, in order. The pixels are those SDL's own renderer would make.
  void DrawSoftwareBatch(const DrawList& list, const DrawList::Batch& batch, SDL_Texture* texture);
  SDL_Surface* StretchedCopy(const Texture& texture, int sx, int sy, int sw, int sh, int dw, int dh,
                             bool& opaque);
  void DropStretched(bool all);

  Mode mode_ = Mode::None;
  bool opened_ = false;
  int slot_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  int lastDrawCalls_ = 0;
  std::vector<Stretched> stretched_;  // stretched copies of pictures, kept while drawn
  uint64_t frame_ = 0;
};

}  // namespace engine
