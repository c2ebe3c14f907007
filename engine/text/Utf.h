#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 decoding for text layout. Positions of characters in texts are counted in UTF-16 units
// (what the game's scripts index), so a character outside the basic plane counts twice.
struct Utf {
  // Decodes one character at s[i], advancing i. Malformed bytes decode to U+FFFD, one byte each.
  static char32_t Next(std::string_view s, size_t& i);
  static int Utf16Length(char32_t c) { return c >= 0x10000 ? 2 : 1; }
  static size_t CountUtf16(std::string_view s);
  static void Append(std::string& out, char32_t c);
};

}  // namespace engine
