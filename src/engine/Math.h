/*
 * Plain value types for vectors and colours whose operations return new values, apart from the
 * compound assignments, which change the left side. Equality with == is exact; NearlyEqual is
 * there for results that carry rounding.
 */
#pragma once
// Small 2D maths in world units (about a metre). Angles are degrees, counter-clockwise.

#include <algorithm>
#include <cmath>

namespace bw {

constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  Vec2 Normalized() const {
    float l = Length();
    // A vector of length 1e-6 or less gives zero rather than a division by almost nothing, so
    // callers can test for {0, 0}; {3, 4} has length 5 and gives {0.6, 0.8}.
    return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
  }
  static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  // t is not clamped: from {0, 0} to {2, 4}, t = 1.5 gives {3, 6}.
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
  // {1, 0} turned by 90 degrees gives about {0, 1}.
  static Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
  }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

inline bool NearlyEqual(float a, float b, float eps = 1e-4f) { return std::fabs(a - b) <= eps; }
// Each axis is tested alone, so points may be up to about 1.41 eps apart.
inline bool NearlyEqual(Vec2 a, Vec2 b, float eps = 1e-4f) {
  return NearlyEqual(a.x, b.x, eps) && NearlyEqual(a.y, b.y, eps);
}
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color Lerp(Color x, Color y, float t) {
    // The bw:: is needed: inside Color, plain Lerp finds this member, not the float function.
    return {bw::Lerp(x.r, y.r, t), bw::Lerp(x.g, y.g, t), bw::Lerp(x.b, y.b, t), bw::Lerp(x.a, y.a, t)};
  }
};

}  // namespace bw
