#include "src/flight/bank_assist.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace Korvane::FighterGame {

float bankAngle(const eng::Transform& plane) {
  const eng::Vec3 r = plane.right(), u = plane.up();
  return std::atan2(r.y, u.y) * eng::math::kRad2Deg;
}

float rollToHoldBank(const eng::Transform& plane, float target, float fullInputError) {
  const eng::Vec3 r = plane.right(), u = plane.up();
  if (std::abs(r.y) + std::abs(u.y) < 0.2f) return 0.0f;
  const float error = eng::math::deltaAngle(bankAngle(plane), target);
  return std::clamp(error / fullInputError, -1.0f, 1.0f);
}

float assistRoll(const eng::Transform& plane, float turn, float fullTurnBank, bool& levelling) {
  if (turn != 0.0f) {
    levelling = true;
    return rollToHoldBank(plane, -fullTurnBank * turn);
  }
  if (!levelling) return 0.0f;
  // Within a degree of level (or pointing straight up or down, where the bank is undefined)
  // the levelling is done.
  const float roll = rollToHoldBank(plane, 0.0f);
  if (std::abs(bankAngle(plane)) < 1.0f || roll == 0.0f) levelling = false;
  return levelling ? roll : 0.0f;
}

}  // namespace Korvane::FighterGame
