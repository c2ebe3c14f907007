#include "engine/platform/App.h"

#include <SDL.h>

#include <exception>
#include <string>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct AppState {
  bool quit = false;
  int exitStatus = 0;
  Vec2 screen{540, 960};
  App::UrlOpener opener;
  std::vector<std::function<void()>> reclaimHooks;
  std::vector<std::function<void()>> suspendHooks;
};

AppState& State() {
  // Built on first use, so other source files can register hooks from their static initialisers.
  static AppState state;
  return state;
}

// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= s.size()) return false;
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

void App::Quit(int exitStatus) {
  AppState& s = State();
  if (!s.quit) s.exitStatus = exitStatus;  // the first request decides the status
  s.quit = true;
}
bool App::quitRequested() {
  return State().quit;
}
int App::exitStatus() {
  return State().exitStatus;
}

Vec2 App::screenSize() {
  return State().screen;
}
void App::SetScreenSize(Vec2 pixels) {
  State().screen = pixels;
}

bool App::IsWebAddress(const std::string& url) {
  size_t hostStart;
  if (StartsWithNoCase(url, "http://")) {
    hostStart = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    hostStart = 8;
  } else {
    return false;
  }
  if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' ||
      url[hostStart] == '#')
    return false;
  // Read as unsigned, because UTF-8 bytes in a signed char would be negative and fail the test
  // against 0x20.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool App::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Warning("App: refused to open \"" + url + "\": only http and https addresses are opened");
    return false;
  }
  AppState& s = State();
  if (s.opener) return s.opener(url);
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("App: could not open " + url + ": " + SDL_GetError());
    return false;
  }
  Log::Info("App: opened " + url);
  return true;
}

void App::SetUrlOpener(UrlOpener opener) {
  State().opener = std::move(opener);
}

void App::ReclaimMemory() {
  // Hooks may register further hooks; index so that the vector may grow meanwhile.
  auto& hooks = State().reclaimHooks;
  for (size_t i = 0; i < hooks.size(); ++i) {
    // Called through a copy, since a hook that registers another may make the vector reallocate
    // and destroy the stored function while it runs.
    auto hook = hooks[i];
    hook();
  }
}

void App::AddReclaimHook(std::function<void()> hook) {
  State().reclaimHooks.push_back(std::move(hook));
}

void App::Suspend() {
  auto& hooks = State().suspendHooks;
  for (size_t i = 0; i < hooks.size(); ++i) {
    auto hook = hooks[i];
    // Caught per hook, so that one failure does not keep the later hooks from running.
    try {
      hook();
    } catch (const std::exception& e) {
      Log::Error(std::string("App: a suspend hook failed: ") + e.what());
    }
  }
}

void App::AddSuspendHook(std::function<void()> hook) {
  State().suspendHooks.push_back(std::move(hook));
}

bool App::TakePageSize(int& width, int& height) {
#ifdef __EMSCRIPTEN__
  // The page answers width * 32768 + height (each below 32768), or 0 when nothing changed.
  const int packed =
      EM_ASM_INT({ return Module.jewelkinTakeSize ? Module.jewelkinTakeSize() : 0; });
  if (packed <= 0) return false;
  width = packed / 32768;
  height = packed % 32768;
  return width > 0 && height > 0;
#else
  (void)width;
  (void)height;
  return false;
#endif
}

void App::ResetForTests() {
  AppState& s = State();
  s.quit = false;
  s.exitStatus = 0;
  s.screen = {540, 960};
  s.opener = nullptr;
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// Called by the page (web/index.html) when it is hidden or left (visibilitychange, pagehide): a
// phone may end a background tab without a word, and no frame of the game runs while it is
// hidden, so the record is written now, inside the page's event.
extern "C" EMSCRIPTEN_KEEPALIVE void jewelkin_page_hidden() {
  engine::App::Suspend();
}
#endif
