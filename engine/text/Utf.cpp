/*
 * Converts between UTF-8 bytes and code points and counts text in UTF-16 units. CountUtf16 steps
 * through the text with Next, so malformed bytes count exactly as they decode, one unit each.
 */
#include "engine/text/Utf.h"

namespace engine {

// Needs i < s.size(). Each path moves i forward by at least one, so loops over a text end. C3 A9
// has one extra byte: 3 shifted by 6, joined with 0x29, gives U+00E9.
char32_t Utf::Next(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t c = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    // A stray continuation byte, or a lead byte of 0xF8 and above, falls to the next branch.
    c = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The sequence is cut off by the end of the text.
  if (i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms and surrogates are malformed too.
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the 0x80 minimum for two bytes, so it is rejected.
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += extra + 1;
  return c;
}

size_t Utf::CountUtf16(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) n += Utf16Length(Next(s, i));
  return n;
}

// Expects a valid code point and does not check it. U+20AC becomes E2 82 AC.
void Utf::Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace engine
