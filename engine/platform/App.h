#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// Application-level services: quitting, the screen size, web addresses and memory reclaim.
struct App {
  static void Quit(int exitStatus = 0);  // the main loop ends after the current frame
  static bool quitRequested();
  static int exitStatus();

  static Vec2 screenSize();  // pixels; the window owner keeps it current (540 x 960 at start)
  static void SetScreenSize(Vec2 pixels);

  // Opens an http or https address in the browser through SDL, never through a shell. Any
  // other address (another scheme, no host, spaces or control characters) is refused, logged,
  // and false is returned.
  static bool OpenURL(const std::string& url);
  static bool IsWebAddress(const std::string& url);
  // Replaces what actually opens an accepted address (headless runs and tests log instead).
  using UrlOpener = std::function<bool(const std::string&)>;
  static void SetUrlOpener(UrlOpener opener);  // nullptr restores SDL_OpenURL

  // Drops what nothing references any more: runs every hook registered by the modules that
  // keep caches (textures, glyph atlases), in registration order.
  static void ReclaimMemory();
  static void AddReclaimHook(std::function<void()> hook);

  static void ResetForTests();  // clears the quit request, screen size and opener (not hooks)
};

}  // namespace engine
