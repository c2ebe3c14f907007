#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Math.h"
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

  // Draws a list into a fresh software surface and writes it as PNG (used for screenshots
  // from a window or a headless run alike).
  static bool RenderToPng(const DrawList& list, const std::filesystem::path& file,
                          Color background = Color::Black());

 private:
  SDL_Texture* Upload(const Texture& texture);

  Mode mode_ = Mode::None;
  bool opened_ = false;
  int slot_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  int lastDrawCalls_ = 0;
};

}  // namespace engine
