// Tilt flight input. On a device with an accelerometer the tilt steers: tilting left or right
// (like a steering wheel) turns and banks the plane, tilting the top edge away lowers the
// nose. Without one (a desktop) the mouse pointer stands in: its offset from where it was at
// calibration, right to turn right, up to lower the nose; while the pointer is pressed (on a
// button) the steering holds still. Throttle comes from the on-screen accelerator and brake
// buttons in both cases.
//
// calibrate() takes the current reading as neutral; it runs when the provider starts and at
// the start of every attempt (ControlsManager::start), so the player flies from however the
// device is held, unless the player took a neutral on the controls page's calibration, which
// then holds (with its dead zone and response curve) until taken again.
#pragma once

#include "engine/core/math.h"
#include "src/flight/fighter_base_input_system.h"
#include "src/flight/tilt_response.h"

namespace Korvane::FighterGame {

class FighterTiltInputSystem : public FighterBaseInputSystem {
 public:
  float fullTiltAngle = kFullTiltAngle;      // degrees of device tilt for full deflection
  float mouseFullOffset = kMouseFullOffset;  // pointer offset for full deflection, in half screen heights
  float turnBankAngle = 35;                  // bank held at full turn
  float sensitive = 3;                       // throttle buttons move as fast as the keyboard's

  void onFirstFrame() override;
  void update() override;
  void calibrate();

  // The two readings as turn and pitch values in -1..1 (exposed for tests).
  eng::Vec2 readSteering() const;

 private:
  eng::Vec2 deviceAngles() const;  // (right tilt, forward tilt) in degrees, absolute
  bool m_CalibratedWithTilt = false;
  eng::Vec2 m_NeutralAngles{0, 0};
  eng::Vec2 m_NeutralPointer{0, 0};
  eng::Vec2 m_Steering{0, 0};  // turn and pitch of this frame
  float m_Engine = 0;
  bool m_Levelling = false;  // a turn ended and the wings are not yet level
};

}  // namespace Korvane::FighterGame
