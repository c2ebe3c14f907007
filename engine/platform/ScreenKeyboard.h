#pragma once

#include <SDL.h>

namespace engine {

// The keyboard of the focused input field: SDL's text input (and the IME near the field) while
// a field has the focus. In a browser the page also gets the field's place on the screen and
// focuses a hidden text box of its own there (web/index.html): that opens a phone's on-screen
// keyboard and a desktop's IME, and the page hands what is typed into it back to the game as
// SDL text events (jewelkin_page_text and its neighbours below), so the field sees one kind of
// input from every keyboard.
struct ScreenKeyboard {
  // area: the field on the screen, in the game's pixels.
  static void Open(const SDL_Rect& area);
  // The field moved on the screen while it has the keyboard (the screen was turned or resized
  // and laid out anew): the IME's place and the page's text box follow it. Nothing happens
  // when the keyboard is closed or the place is the same.
  static void Follow(const SDL_Rect& area);
  static void Close();
  static bool isOpen();
  static SDL_Rect area();  // where the keyboard was last told its field is
  static void ResetForTests();
};

}  // namespace engine
