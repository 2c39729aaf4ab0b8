// Touch flight input, driven by the on-screen hold buttons of MyControls: turn left/right
// (yaw, with the bank held into the turn), pitch up/down, accelerator and brake. Every value
// moves at `sensitive` units per second like the keyboard's axes, so a tap is a gentle nudge.
#pragma once

#include "src/flight/fighter_base_input_system.h"

namespace Korvane::FighterGame {

class FighterTouchInputSystem : public FighterBaseInputSystem {
 public:
  float sensitive = 3;       // units per second, as the keyboard
  float turnBankAngle = 25;  // degrees of bank held while a turn button is down

  void update() override;

 private:
  float m_Engine = 0, m_Turn = 0, m_Pitch = 0;
  bool m_Levelling = false;  // a turn ended and the wings are not yet level
};

}  // namespace Korvane::FighterGame
