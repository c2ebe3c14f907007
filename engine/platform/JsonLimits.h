#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// JSON text nested deeper than the game accepts. Printing, copying and loading a tree are
// recursive, so an unbounded nesting overflows the stack long after the parse succeeded.
struct JsonDepthError : std::runtime_error {
  using runtime_error::runtime_error;
};

// Every JSON the game reads (assets, scenes and templates, the preference store, the save record,
// the emoji table) goes through ParseBoundedJson. The deepest packaged file nests 13 levels.
inline constexpr int kMaxJsonDepth = 100;

// Why text nests arrays and objects deeper than maxDepth ("nested deeper than 100 levels at byte
// 512"), or nullopt. Exact for valid JSON; text that is not JSON is left to the parser.
std::optional<std::string> JsonTooDeep(std::string_view text, int maxDepth = kMaxJsonDepth);

// Json::parse after the depth check. Throws JsonDepthError for deeper text and the parser's own
// nlohmann::json::parse_error for malformed text.
template <typename Json = nlohmann::ordered_json>
Json ParseBoundedJson(std::string_view text, int maxDepth = kMaxJsonDepth) {
  if (auto why = JsonTooDeep(text, maxDepth)) throw JsonDepthError(*why);
  return Json::parse(text);
}

// value.dump() for a log line: invalid UTF-8 replaced, cut after maxChars with "...".
template <typename Json>
std::string DumpForLog(const Json& value, size_t maxChars = 120) {
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > maxChars) {
    size_t cut = maxChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text += "...";
  }
  return text;
}

}  // namespace engine
