// The tilt scheme's reading, shared by the tilt provider and the calibration screen so that
// what the screen shows is what the plane gets.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace Korvane::FighterGame {

inline constexpr float kFullTiltAngle = 25.0f;   // degrees of device tilt for full deflection
inline constexpr float kMouseFullOffset = 0.4f;  // the mouse stand-in's: half screen heights

// Gravity (in g, the screen's axes as the player holds it: x right, y up the screen, z out of
// it) as (right tilt, forward tilt) in degrees. Turning the device clockwise moves gravity
// towards +x; tipping its top edge away moves it towards -z. The forward tilt is gravity's
// elevation out of the screen plane, so turning the device like a wheel does not change it.
inline eng::Vec2 tiltAngles(const eng::Vec3& g) {
  return {std::atan2(g.x, -g.y) * eng::math::kRad2Deg, std::atan2(-g.z, std::hypot(g.x, g.y)) * eng::math::kRad2Deg};
}

// A deflection mapped to -1..1: nothing inside the dead zone, no step at its edge, full at
// `full`, and the response curve between (an exponent above 1 is gentle near neutral).
inline float tiltResponse(float v, float deadZone, float full, float curve) {
  const float a = std::abs(v);
  if (a <= deadZone) return 0.0f;
  const float t = std::min(1.0f, (a - deadZone) / std::max(1e-3f, full - deadZone));
  return std::copysign(std::pow(t, curve), v);
}

}  // namespace Korvane::FighterGame
