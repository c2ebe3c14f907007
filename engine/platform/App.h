#pragma once

#include <functional>
#include <string>

#include "engine/base/Math.h"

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

  // The app is about to stop or to go to the background (where a phone may end it unasked):
  // runs every hook of AddSuspendHook in order, so that nothing the player did lives only in
  // memory. The window's quit and will-enter-background events call it, and so does the game
  // binary once its main loop has ended.
  static void Suspend();
  static void AddSuspendHook(std::function<void()> hook);

  // In a browser: the size of the game's canvas in pixels that the page asks for since the last
  // call (it changes when the phone turns or the page is resized); false when nothing changed,
  // and always false outside a browser. The window owner applies it (web/index.html chooses it).
  static bool TakePageSize(int& width, int& height);

  static void ResetForTests();  // clears the quit request, screen size and opener (not hooks)
};

}  // namespace engine
