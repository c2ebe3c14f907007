#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

// One UTF-16 unit of a text after rich-text parsing. A character outside the basic plane gives
// two entries: the character, then a continuation. Tag characters keep their entries (flagged)
// so positions in the laid-out text are positions in the text as assigned.
struct RichChar {
  enum Kind : uint8_t { kChar, kTag, kContinuation };
  char32_t cp = 0;
  Kind kind = kChar;
  bool bold = false;
  bool italic = false;
  bool hasColor = false;
  Color color;     // from the innermost <color>, when hasColor
  float size = 0;  // from the innermost <size>, 0 = the element's font size
};

// Parses <b>, <i>, <color=#RRGGBB[AA]> and <size=N> with their closing tags. A tag counts only
// when it is well formed and balanced; anything else (unknown tags, an opening tag never closed,
// a closing tag that closes nothing) stays in the text as plain characters.
class RichTextParser {
 public:
  // Fills out (cleared first). With rich = false every character is plain text.
  void Parse(std::string_view text, bool rich, std::vector<RichChar>& out);

 private:
  enum TagType : uint8_t { kBold, kItalic, kColor, kSize };
  struct Candidate {
    uint32_t begin = 0, end = 0;  // code point range, '<' .. '>' inclusive-exclusive
    TagType type = kBold;
    bool closing = false;
    bool matched = false;
    Color color;
    float size = 0;
  };
  bool ParseTag(uint32_t begin, uint32_t end, Candidate& c) const;

  std::vector<char32_t> cps_;
  std::vector<Candidate> candidates_;
  std::vector<uint32_t> stack_;
};

}  // namespace engine
