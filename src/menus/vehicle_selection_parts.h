// The two helpers of plane selection: VehicleRotate turns a display model, SelectionCamera is
// the menu scene's camera holder that the screen tells which plane it shows.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

// Turns its object about its own axes every frame by frame time x speed degrees, for each
// switch that is on: X, Y, Z forward (positive), then X, Y, Z reverse (negative).
class VehicleRotate : public eng::Component {
 public:
  float speed = 10.0f;  // degrees per second
  bool ForwardX = false, ForwardY = false, ForwardZ = false;
  bool ReverseX = false, ReverseY = false, ReverseZ = false;

  void update() override;
};

// A scene object: registers as `instance` when none is registered, never destroys a second
// copy and goes with its scene. The camera stays where the content put it between planes.
class SelectionCamera : public eng::Component {
 public:
  static inline eng::Ref<SelectionCamera> instance;

  eng::Ref<eng::Transform> pivot;                // content; no operation uses it
  std::vector<eng::Ref<eng::Transform>> pivots;  // content; no operation uses it

  void awake() override;
  void updatePivot(int index);  // told the shown plane's index; does nothing with it
};
