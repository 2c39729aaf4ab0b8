#include "src/hud/hud_math.h"

#include <cmath>

namespace hud {

float heading(const eng::Vec3& forward) {
  const eng::Vec3 f = eng::math::normalize(eng::Vec3(forward.x, 0.0f, forward.z));
  const float a1 = eng::math::angle(f, eng::math::forward());
  const float a2 = eng::math::angle(f, eng::math::right());
  return a2 > 90.0f ? 360.0f - a1 : a1;
}

float tapeMarkX(float bearing, float h, float perDegree) {
  float x = (bearing - h) * perDegree;
  if (x >= 45.0f) x -= 90.0f;
  if (x <= -45.0f) x += 90.0f;
  return x;
}

float ladderOffset(const eng::Vec3& forward, float oneDegree, float full) {
  return oneDegree * eng::math::angle(forward, eng::math::up()) - full;
}

eng::Vec2 flightPathMarkerPoint(const eng::Vec3& dir, const eng::Quat& toView, float planeDistance, float sensitivity,
                                float fovDegrees, float canvasHeight) {
  const eng::Vec3 v = eng::Vec3(0.0f, 0.0f, planeDistance) + (toView * dir) * sensitivity;
  // A point level with the camera has no projection: kept just off it, as the camera does.
  const float z = std::fabs(v.z) > 1e-7f ? v.z : (v.z < 0 ? -1e-7f : 1e-7f);
  // The canvas fills the view: its height spans 2 tan(fov / 2) per unit of depth.
  const float unitsPerSlope = canvasHeight / (2.0f * std::tan(fovDegrees * 0.5f * eng::math::kDeg2Rad));
  return {v.x / z * unitsPerSlope, v.y / z * unitsPerSlope};
}

}  // namespace hud
