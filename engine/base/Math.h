#pragma once

#include <cmath>
#include <cstdint>

// Small value types shared by every engine module. y points up in UI space; angles are degrees.
namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vec2 xy() const { return {x, y}; }
};

// Linear RGBA in [0, 1], multiplied into sprites and glyphs.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color FromRGBA8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  // Channel as 0..255 with rounding and clamping, for vertex colours and screenshots.
  static constexpr uint8_t To8(float v) {
    return v <= 0 ? 0 : v >= 1 ? 255 : static_cast<uint8_t>(v * 255.f + 0.5f);
  }
};

// Axis-aligned rectangle: x, y is the bottom-left corner (y up).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// Column-major 4x4 affine matrix: m[col][row].
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(Vec3 t) {
    Mat4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
  }
  static Mat4 Scale(Vec3 s) {
    Mat4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
  }
  // Euler angles in degrees, applied z first, then x, then y (R = Ry * Rx * Rz).
  static Mat4 RotationEuler(Vec3 deg) {
    constexpr float k = 3.14159265358979323846f / 180.f;
    const float cx = std::cos(deg.x * k), sx = std::sin(deg.x * k);
    const float cy = std::cos(deg.y * k), sy = std::sin(deg.y * k);
    const float cz = std::cos(deg.z * k), sz = std::sin(deg.z * k);
    Mat4 rx, ry, rz;
    rx.m[1][1] = cx;
    rx.m[2][1] = -sx;
    rx.m[1][2] = sx;
    rx.m[2][2] = cx;
    ry.m[0][0] = cy;
    ry.m[2][0] = sy;
    ry.m[0][2] = -sy;
    ry.m[2][2] = cy;
    rz.m[0][0] = cz;
    rz.m[1][0] = -sz;
    rz.m[0][1] = sz;
    rz.m[1][1] = cz;
    return ry * rx * rz;
  }
  static Mat4 TRS(Vec3 t, Vec3 eulerDeg, Vec3 s) {
    return Translation(t) * RotationEuler(eulerDeg) * Scale(s);
  }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float v = 0;
        for (int k = 0; k < 4; ++k) v += m[k][row] * o.m[c][k];
        r.m[c][row] = v;
      }
    return r;
  }
  Vec3 MultiplyPoint(Vec3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
  }
  Vec3 MultiplyVector(Vec3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
  }
  // Inverse of an affine matrix (rotation/scale/translation); singular scales give identity.
  Mat4 InverseAffine() const {
    const float a = m[0][0], b = m[1][0], c = m[2][0];
    const float d = m[0][1], e = m[1][1], f = m[2][1];
    const float g = m[0][2], h = m[1][2], i = m[2][2];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-12f) return Identity();
    const float inv = 1.f / det;
    Mat4 r;
    r.m[0][0] = A * inv;
    r.m[1][0] = -(b * i - c * h) * inv;
    r.m[2][0] = (b * f - c * e) * inv;
    r.m[0][1] = B * inv;
    r.m[1][1] = (a * i - c * g) * inv;
    r.m[2][1] = -(a * f - c * d) * inv;
    r.m[0][2] = C * inv;
    r.m[1][2] = -(a * h - b * g) * inv;
    r.m[2][2] = (a * e - b * d) * inv;
    const Vec3 t{m[3][0], m[3][1], m[3][2]};
    const Vec3 it = r.MultiplyVector(t);
    r.m[3][0] = -it.x;
    r.m[3][1] = -it.y;
    r.m[3][2] = -it.z;
    return r;
  }
};

}  // namespace engine
