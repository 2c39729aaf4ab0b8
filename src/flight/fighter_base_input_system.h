// Base of every flight input provider: the four normalised inputs the flight model and the
// animation consume, and the view-change request.
//
// Signs (the plane's own frame): SpeedControlInput > 0 faster; YawInput > 0 nose right;
// PitchInput > 0 nose down; RollInput > 0 right wing up (a roll to the left). All in -1..1.
// A provider writes them every rendered frame; consumers only read them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace Korvane::FighterGame {

class FighterBaseInputSystem : public eng::Component {
 public:
  float SpeedControlInput = 0;
  float YawInput = 0;
  float PitchInput = 0;
  float RollInput = 0;
  eng::Event<> ChangeCameraViewEvent;  // raised when the player asks for the other view

 protected:
  void publish(float speed, float yaw, float pitch, float roll) {
    SpeedControlInput = speed;
    YawInput = yaw;
    PitchInput = pitch;
    RollInput = roll;
  }
};

}  // namespace Korvane::FighterGame
