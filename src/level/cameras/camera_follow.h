// Smooth follow camera: trails the object tagged "Player" at a fixed world offset, closing a
// fixed fraction of the gap every physics step, and keeps looking at it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

class CameraFollow : public eng::Component {
 public:
  eng::Ref<eng::GameObject> target;  // the followed object (its transform); looked up at start
  float smoothSpeed = 0.125f;        // fraction of the remaining gap closed per physics step
  eng::Vec3 offset{0, 5, -10};       // in world axes: 5 up, 10 back along world z

  void onFirstFrame() override;
  void fixedUpdate() override;
};
