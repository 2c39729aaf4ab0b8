// Gamepad flight input: by default left stick pitch (push to lower the nose) and roll, right
// stick yaw, right trigger throttle up, left trigger brake, Y switches the view; the controls
// page can move each of them to another stick axis, trigger or button, and sets the scheme's
// sensitivity and pitch inversion. Direct control like the keyboard, without bank assistance;
// reads 0 while no gamepad is connected.
#pragma once

#include "engine/core/input.h"
#include "src/app/preferences.h"
#include "src/flight/fighter_base_input_system.h"

namespace Korvane::FighterGame {

class FighterGamepadInputSystem : public FighterBaseInputSystem {
 public:
  float deadZone = 0.15f;  // stick travel ignored around the centre

  void update() override;

  // A control's reading: sticks -1..1 (right and pulled back positive, as SDL reports them),
  // triggers 0..1, buttons 0 or 1.
  static float reading(const eng::Input& in, PadControl c);

 private:
  bool m_ViewHeld = false;  // the view control was down last frame (a trigger has no edge)
};

}  // namespace Korvane::FighterGame
