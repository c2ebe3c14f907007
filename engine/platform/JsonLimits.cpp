/*
 * Counts open brackets in one pass over the text, without recursion or parsing, ignoring those
 * inside strings.
 */
#include "engine/platform/JsonLimits.h"

namespace engine {

std::optional<std::string> JsonTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 2, "[[[" is refused at byte 2, where depth becomes 3.
      if (++depth > maxDepth)
        return "nested deeper than " + std::to_string(maxDepth) + " levels at byte " +
               std::to_string(i);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace engine
