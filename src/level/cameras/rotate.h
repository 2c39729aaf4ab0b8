// Small constant rotators for scene dressing: a turntable about the vertical axis and a fast
// spinner about the object's own x axis.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

// Turntable: 100 degrees per second about the world vertical, keeping its start tilt.
class Rotate : public eng::Component {
 public:
  eng::Vec3 angle{0, 0, 0};  // remembered Euler angles, degrees

  void onFirstFrame() override;
  void update() override;
};

namespace Tundrell {

// Spinner (propellers, radar dishes): 500 degrees per second about its own x axis.
class PlaneRotatorY : public eng::Component {
 public:
  void fixedUpdate() override;
};

}  // namespace Tundrell
