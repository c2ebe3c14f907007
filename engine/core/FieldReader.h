#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/base/Math.h"
#include "engine/core/LoadError.h"

namespace engine {

// Typed reading of a component's fields in a scene or template file. Every getter checks the
// type and throws LoadError naming the field; Finish throws for any field nobody read, so a
// misspelt field is an error and not silently ignored.
//   vectors: [x, y] or [x, y, z];  colours: [r, g, b] / [r, g, b, a] in 0..1, or "#RRGGBB[AA]"
class FieldReader {
 public:
  explicit FieldReader(const nlohmann::ordered_json& fields);

  bool Has(const char* key) const;
  std::string String(const char* key, std::string fallback = {});
  float Float(const char* key, float fallback = 0);
  int Int(const char* key, int fallback = 0);
  bool Bool(const char* key, bool fallback = false);
  Vec2 Vector2(const char* key, Vec2 fallback = {});
  Vec3 Vector3(const char* key, Vec3 fallback = {});
  Color Colour(const char* key, Color fallback = Color::White());
  // One of `choices` (an error names them all); the fallback when the field is absent.
  std::string Choice(const char* key, std::initializer_list<const char*> choices,
                     std::string fallback);
  // The raw value (marked as read), or null when absent.
  const nlohmann::ordered_json* Raw(const char* key);

  void Finish() const;

  static Color ParseColour(const nlohmann::ordered_json& value, const char* key);

 private:
  const nlohmann::ordered_json* Get(const char* key);
  const nlohmann::ordered_json& fields_;
  std::set<std::string> read_;
};

}  // namespace engine
