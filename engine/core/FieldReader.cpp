/*
 * Reads a JSON object's members as typed values. The getters look a key up through Get, which
 * notes it in read_, then check the JSON type and either convert the value or throw LoadError; an
 * absent key gives the caller's fallback. Finish compares the object's keys with read_, so it
 * belongs after the last getter, or fields still to be read would be reported as unknown. The
 * reader keeps a reference to the JSON, not a copy, so that object must outlive it.
 */
#include "engine/core/FieldReader.h"

#include <cmath>

namespace engine {
namespace {

// Integers pass as well as floats, so a file may write 5 for 5.0. Vector and colour elements come
// through here too, and their errors name the whole field rather than the element.
float Number(const nlohmann::ordered_json& v, const char* key) {
  if (!v.is_number()) throw LoadError(std::string("field \"") + key + "\" must be a number");
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw LoadError(std::string("field \"") + key + "\" must be finite");
  return static_cast<float>(d);
}

// Gives -1 for a character that is no hex digit; ParseColour relies on that sign to reject the
// string.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

FieldReader::FieldReader(const nlohmann::ordered_json& fields) : fields_(fields) {
  if (!fields.is_object()) throw LoadError("fields must be a JSON object");
}

bool FieldReader::Has(const char* key) const {
  return fields_.contains(key);
}

// A key holding JSON null counts as present: the pointer is non-null, so the typed getters throw
// for it instead of using the fallback.
const nlohmann::ordered_json* FieldReader::Get(const char* key) {
  const auto it = fields_.find(key);
  if (it == fields_.end()) return nullptr;
  read_.insert(key);
  return &*it;
}

const nlohmann::ordered_json* FieldReader::Raw(const char* key) {
  return Get(key);
}

std::string FieldReader::String(const char* key, std::string fallback) {
  const auto* v = Get(key);
  if (!v) return fallback;
  if (!v->is_string()) throw LoadError(std::string("field \"") + key + "\" must be a string");
  return v->get<std::string>();
}

float FieldReader::Float(const char* key, float fallback) {
  const auto* v = Get(key);
  return v ? Number(*v, key) : fallback;
}

int FieldReader::Int(const char* key, int fallback) {
  const auto* v = Get(key);
  if (!v) return fallback;
  // The JSON library stores 3.0 as a float, so it is refused here although its value is whole.
  if (!v->is_number_integer())
    throw LoadError(std::string("field \"") + key + "\" must be an integer");
  // Reading 64 bits first lets 3000000000 be seen whole and refused instead of being narrowed to a
  // wrong int.
  const int64_t n = v->get<int64_t>();
  if (n < INT32_MIN || n > INT32_MAX)
    throw LoadError(std::string("field \"") + key + "\" is out of range");
  return static_cast<int>(n);
}

bool FieldReader::Bool(const char* key, bool fallback) {
  const auto* v = Get(key);
  if (!v) return fallback;
  if (!v->is_boolean()) throw LoadError(std::string("field \"") + key + "\" must be true or false");
  return v->get<bool>();
}

Vec2 FieldReader::Vector2(const char* key, Vec2 fallback) {
  const auto* v = Get(key);
  if (!v) return fallback;
  if (!v->is_array() || v->size() != 2)
    throw LoadError(std::string("field \"") + key + "\" must be [x, y]");
  return {Number((*v)[0], key), Number((*v)[1], key)};
}

Vec3 FieldReader::Vector3(const char* key, Vec3 fallback) {
  const auto* v = Get(key);
  if (!v) return fallback;
  if (!v->is_array() || (v->size() != 2 && v->size() != 3))
    throw LoadError(std::string("field \"") + key + "\" must be [x, y] or [x, y, z]");
  // Two elements leave z at the fallback's: [10, 20] with fallback (0, 0, 5) gives (10, 20, 5).
  return {Number((*v)[0], key), Number((*v)[1], key),
          v->size() == 3 ? Number((*v)[2], key) : fallback.z};
}

Color FieldReader::ParseColour(const nlohmann::ordered_json& v, const char* key) {
  const std::string bad = std::string("field \"") + key +
                          "\" must be [r, g, b], [r, g, b, a] or \"#RRGGBB\" / \"#RRGGBBAA\"";
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') throw LoadError(bad);
    uint8_t c[4] = {0, 0, 0, 255};
    // Each pass takes the two digits after position i. "#FF8000" gives c[0] = 15 * 16 + 15 = 255
    // at i = 0, c[1] = 8 * 16 + 0 = 128 at i = 2 and c[2] = 0 at i = 4, then stops; c[3] keeps its
    // preset 255, so six digits mean opaque.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) throw LoadError(bad);
      c[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Color::FromRGBA8(c[0], c[1], c[2], c[3]);
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) throw LoadError(bad);
  Color out(Number(v[0], key), Number(v[1], key), Number(v[2], key),
            v.size() == 4 ? Number(v[3], key) : 1.0f);
  return out;
}

Color FieldReader::Colour(const char* key, Color fallback) {
  const auto* v = Get(key);
  return v ? ParseColour(*v, key) : fallback;
}

std::string FieldReader::Choice(const char* key, std::initializer_list<const char*> choices,
                                std::string fallback) {
  // Has leaves the key unmarked; the String call below is what records it for Finish. The fallback
  // is returned without being compared with the choices.
  if (!Has(key)) return fallback;
  const std::string value = String(key);
  std::string list;
  for (const char* c : choices) {
    if (value == c) return value;
    list += std::string(list.empty() ? "" : ", ") + "\"" + c + "\"";
  }
  throw LoadError(std::string("field \"") + key + "\" is \"" + value + "\"; expected one of " +
                  list);
}

void FieldReader::Finish() const {
  // Keys are visited in file order, so the error names the first unread one. A key that was merely
  // tested with Has still counts as unread.
  for (const auto& [key, value] : fields_.items()) {
    if (!read_.count(key)) throw LoadError("unknown field \"" + key + "\"");
  }
}

}  // namespace engine
