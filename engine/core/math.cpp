#include "engine/core/math.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace eng::math {

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

Quat axisTurn(int axis, float degrees) {
  // angleAxis about a unit axis: normalising it changes nothing, and a zero angle needs no sine
  // or cosine (sin(±0) = ±0 and cos(±0) = 1 exactly, so the quaternion is the same to the bit).
  Vec3 unit(0.0f);
  unit[axis] = 1.0f;
  const float a = degrees * kDeg2Rad;
  if (a == 0.0f) return Quat(1.0f, unit * (a * 0.5f));
  return glm::angleAxis(a, unit);
}

Quat euler(float x, float y, float z) { return axisTurn(1, y) * axisTurn(0, x) * axisTurn(2, z); }

namespace {
float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vec3 eulerAngles(const Quat& qIn) {
  // Decompose R = Ry * Rx * Rz. With M = R as a matrix (column-major in GLM):
  // M[2][1] (row 1, column 2) = -sin(x).
  const Quat q = glm::normalize(qIn);
  const glm::mat3 m = glm::mat3_cast(q);
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x, y, z;
  if (std::abs(sx) < 0.9999995f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: nose straight up or down. Put all the turn into y.
    x = sx > 0 ? 1.5707964f : -1.5707964f;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
Color lerp(const Color& a, const Color& b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }

Quat slerp(const Quat& a, const Quat& b, float t) {
  t = clamp01(t);
  Quat bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::slerp(a, bb, t));
}

float angle(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-15f || lb < 1e-15f) return 0.0f;
  const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

Vec3 normalize(const Vec3& v) {
  const float l = glm::length(v);
  return l > 1e-5f ? v / l : Vec3(0.0f);
}

float repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

double roundHalfEven(double v) {
  const int old = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(v);
  std::fesetround(old);
  return r;
}

float roundHalfEven(float v) { return static_cast<float>(roundHalfEven(static_cast<double>(v))); }

}  // namespace eng::math
