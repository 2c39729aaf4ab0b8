// Gamepad flight input: left stick pitch (push to lower the nose) and roll, right stick yaw,
// right trigger throttle up, left trigger brake, Y switches the view. Direct control like the
// keyboard, without bank assistance; reads 0 while no gamepad is connected.
#pragma once

#include "engine/core/input.h"
#include "src/flight/fighter_base_input_system.h"

namespace Korvane::FighterGame {

class FighterGamepadInputSystem : public FighterBaseInputSystem {
 public:
  float deadZone = 0.15f;  // stick travel ignored around the centre
  eng::GamepadButton switchViewButton = eng::GamepadButton::Y;

  void update() override;
};

}  // namespace Korvane::FighterGame
