// Maths with the game's conventions, on GLM.
//
// The world is left-handed, y up, z forward. Rotation numbers are the usual ones: a positive
// angle about x lowers the nose (+z turns towards -y), about y turns the nose right (+z towards
// +x), about z raises the right wing (+x towards +y). Euler angles are in degrees and are
// applied z first, then x, then y, about fixed axes (q = Ry * Rx * Rz). The quaternion product
// a * b applies b in the frame of a.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color rgb255(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  bool operator==(const Color&) const = default;
};

namespace math {

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;
// Speeds: the game shows and tunes km/h, the physics runs in m/s.
constexpr float kMpsToKmh = 3.6f;
constexpr float kKmhToMps = 0.2777778f;  // the float nearest 1/3.6, as the flight tuning uses it

Quat euler(float x, float y, float z);  // degrees, applied z, x, y
// One factor of euler(): the turn about axis 0 (x), 1 (y) or 2 (z); euler(x, y, z) is exactly
// axisTurn(1, y) * axisTurn(0, x) * axisTurn(2, z), multiplied left to right.
Quat axisTurn(int axis, float degrees);
inline Quat euler(const Vec3& e) { return euler(e.x, e.y, e.z); }
Vec3 eulerAngles(const Quat& q);  // inverse of euler(), each in [0, 360)
Quat angleAxis(float degrees, const Vec3& axis);

float moveTowards(float current, float target, float maxDelta);  // never overshoots
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float clamp01(float t);
float lerp(float a, float b, float t);                // t clamped to 0..1
Vec3 lerp(const Vec3& a, const Vec3& b, float t);     // t clamped to 0..1
Color lerp(const Color& a, const Color& b, float t);  // t clamped to 0..1
float inverseLerp(float a, float b, float v);         // clamped to 0..1
Quat slerp(const Quat& a, const Quat& b, float t);    // t clamped, shortest path
float angle(const Vec3& a, const Vec3& b);            // degrees; 0 when either is zero
Vec3 normalize(const Vec3& v);                        // zero stays zero
float repeat(float t, float length);                  // t mod length into [0, length)
float deltaAngle(float current, float target);        // shortest signed difference, degrees
double roundHalfEven(double v);                       // 2.5 -> 2, 3.5 -> 4
float roundHalfEven(float v);

inline Vec3 forward() { return {0, 0, 1}; }
inline Vec3 up() { return {0, 1, 0}; }
inline Vec3 right() { return {1, 0, 0}; }

}  // namespace math
}  // namespace eng
