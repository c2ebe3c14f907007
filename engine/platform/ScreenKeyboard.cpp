#include "engine/platform/ScreenKeyboard.h"

#include <cstring>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/base/TestReset.h"

namespace engine {
namespace {

bool open_ = false;
SDL_Rect area_{0, 0, 0, 0};  // where the field was last told to be

bool HaveVideo() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

void ScreenKeyboard::Open(const SDL_Rect& area) {
  open_ = true;
  area_ = area;
  if (!HaveVideo()) return;
  SDL_Rect r = area;
  SDL_SetTextInputRect(&r);
  SDL_StartTextInput();
#ifdef __EMSCRIPTEN__
  EM_ASM(
      {
        if (Module.jewelkinKeyboard) Module.jewelkinKeyboard.open($0, $1, $2, $3);
      },
      area.x, area.y, area.w, area.h);
#endif
}

void ScreenKeyboard::Follow(const SDL_Rect& area) {
  if (!open_ || SDL_RectEquals(&area, &area_)) return;
  area_ = area;
  if (!HaveVideo()) return;
  SDL_Rect r = area;
  SDL_SetTextInputRect(&r);
#ifdef __EMSCRIPTEN__
  EM_ASM(
      {
        if (Module.jewelkinKeyboard) Module.jewelkinKeyboard.place($0, $1, $2, $3);
      },
      area.x, area.y, area.w, area.h);
#endif
}

void ScreenKeyboard::Close() {
  if (!open_) return;
  open_ = false;
  if (!HaveVideo()) return;
  SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
  EM_ASM({
    if (Module.jewelkinKeyboard) Module.jewelkinKeyboard.close();
  });
#endif
}

bool ScreenKeyboard::isOpen() {
  return open_;
}

SDL_Rect ScreenKeyboard::area() {
  return area_;
}

void ScreenKeyboard::ResetForTests() {
  open_ = false;
  area_ = SDL_Rect{0, 0, 0, 0};
}

namespace {
const TestReset kReset{ResetStage::Input, "ScreenKeyboard", &ScreenKeyboard::ResetForTests};
}  // namespace

}  // namespace engine

#ifdef __EMSCRIPTEN__
namespace {

// Text in as many SDL text events as it needs (each holds whole characters, as SDL's own).
void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  for (size_t at = 0, length = std::strlen(utf8); at < length;) {
    const size_t n = SDL_utf8strlcpy(e.text.text, utf8 + at, sizeof e.text.text);
    if (n == 0) break;  // a broken sequence: the rest is dropped
    at += n;
    SDL_PushEvent(&e);
  }
}

// The IME's composition so far, with the cursor at its end; a long one shows its beginning.
void PushComposition(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  SDL_utf8strlcpy(e.edit.text, utf8, sizeof e.edit.text);
  e.edit.start = static_cast<Sint32>(SDL_utf8strlen(e.edit.text));
  SDL_PushEvent(&e);
}

}  // namespace

// Called by the page's hidden text box (web/index.html) while a field has the keyboard: text
// typed or committed there, the IME's composition as it changes, and the two keys a phone's
// keyboard sends through the box rather than as key events.
extern "C" EMSCRIPTEN_KEEPALIVE void jewelkin_page_text(const char* utf8) {
  if (utf8 && engine::ScreenKeyboard::isOpen()) PushText(utf8);
}

extern "C" EMSCRIPTEN_KEEPALIVE void jewelkin_page_composition(const char* utf8) {
  if (utf8 && engine::ScreenKeyboard::isOpen()) PushComposition(utf8);
}

// 8: backspace, 13: return; nothing else is taken.
extern "C" EMSCRIPTEN_KEEPALIVE void jewelkin_page_key(int key) {
  if (!engine::ScreenKeyboard::isOpen()) return;
  SDL_Keycode sym = SDLK_UNKNOWN;
  SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
  if (key == 8) {
    sym = SDLK_BACKSPACE;
    code = SDL_SCANCODE_BACKSPACE;
  } else if (key == 13) {
    sym = SDLK_RETURN;
    code = SDL_SCANCODE_RETURN;
  } else {
    return;
  }
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}
#endif
