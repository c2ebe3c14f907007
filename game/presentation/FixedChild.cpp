#include "game/presentation/FixedChild.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace jewelkin {
namespace {

constexpr float kDegrees = 180.f / 3.14159265358979323846f;

float Normalised(float degrees) {
  float d = std::fmod(degrees, 360.f);
  if (d < 0) d += 360.f;
  if (d >= 360.f) d = 0;  // -tiny + 360 rounds to 360
  return d;
}

engine::Mat4 Transposed3(const engine::Mat4& m) {
  engine::Mat4 t;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) t.m[c][r] = m.m[r][c];
  return t;
}

// Screen layouts and templates place it on their elements: "components": {"FixedChild": {}}.
const bool kRegistered = [] {
  engine::ComponentRegistry::Register(
      "FixedChild",
      [](engine::GameObject& o, const nlohmann::ordered_json& fields,
         engine::LoadContext&) -> engine::Component* {
        engine::FieldReader(fields).Finish();  // it has no fields
        return o.AddComponent<FixedChild>();
      });
  return true;
}();

}  // namespace

engine::Vec3 FixedChild::EulerAnglesOf(const engine::Mat4& m) {
  // With R = Ry * Rx * Rz (row r, column c is m[c][r]): R12 = -sin x, R02 = sin y cos x,
  // R22 = cos y cos x, R10 = cos x sin z, R11 = cos x cos z.
  const float r12 = m.m[2][1];
  const float sx = std::clamp(-r12, -1.f, 1.f);
  const float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m.m[2][0], m.m[2][2]);
    z = std::atan2(m.m[0][1], m.m[1][1]);
  } else {
    // Turned a quarter about x: y and z turn about the same axis; put it all into y.
    z = 0;
    y = std::atan2(-m.m[0][2], m.m[0][0]);
  }
  return {Normalised(x * kDegrees), Normalised(y * kDegrees), Normalised(z * kDegrees)};
}

void FixedChild::Update() {
  engine::RectTransform& t = transform();
  // World rotation of the parent: the product of every ancestor's own rotation, root first.
  engine::Mat4 parentRotation;
  engine::Vec3 worldScale = t.localScale();
  for (engine::RectTransform* p = t.parent(); p != nullptr; p = p->parent()) {
    parentRotation = engine::Mat4::RotationEuler(p->localEulerAngles()) * parentRotation;
    const engine::Vec3 s = p->localScale();
    worldScale = {worldScale.x * s.x, worldScale.y * s.y, worldScale.z * s.z};
  }
  // A world rotation of (0, 0, 0): the inverse of the parent's, which for a rotation is its
  // transpose.
  t.set_localEulerAngles(EulerAnglesOf(Transposed3(parentRotation)));

  const engine::Vec3 l = t.localScale();
  auto divided = [](float local, float world) { return world == 0 ? 0.f : local / world; };
  t.set_localScale(
      {divided(l.x, worldScale.x), divided(l.y, worldScale.y), divided(l.z, worldScale.z)});
}

}  // namespace jewelkin
