#include "src/hud/hud_math.h"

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

}  // namespace hud
