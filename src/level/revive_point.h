// RevivePoint: where, facing where and with how much time left a revived plane carries on.
// A plain record owned by the checkpoint course; the attempt controller reads it.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

class RevivePoint {
 public:
  eng::Vec3 position{0.0f};        // zero: no revive point recorded (no revival offered)
  eng::Quat rotation{1, 0, 0, 0};  // identity
  std::int32_t time = -1;          // seconds left on the level timer; positive once set

  RevivePoint() = default;
  void setValues(const eng::Vec3& p, const eng::Quat& r, std::int32_t t) {
    position = p;
    rotation = r;
    time = t;
  }
  bool isSet() const { return time > 0; }
};
