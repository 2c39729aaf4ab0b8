// Tilt calibration, opened from the controls page: "SET NEUTRAL" takes how the device is held
// now as level flight; the dead zone (degrees ignored around neutral) and the response curve
// are stepped; a live indicator shows the current tilt as the plane would get it, inside a box
// that marks the dead zone. Without an accelerometer the mouse stand-in is calibrated the same
// way (its neutral is where the pointer rests). The calibration is saved with the preferences.
//
// A neutral is only taken from a device held still: if the reading moved by more than
// kSteadyDegrees over the last half second, the screen asks to hold still and keeps the old one.
#pragma once

#include <array>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "src/app/preferences.h"
#include "src/app/screen.h"

class TiltCalibrationScreen : public Screen<TiltCalibrationScreen> {
 public:
  // Set with the content.
  eng::Ref<eng::ui::Button> neutralButton, deadLess, deadMore, curveLess, curveMore, closeButton;
  eng::Ref<eng::ui::Text> deadText, curveText, status;
  eng::Ref<eng::GameObject> field;     // the indicator's square; the dot moves inside it
  eng::Ref<eng::GameObject> dot;       // the current tilt, as the plane gets it
  eng::Ref<eng::GameObject> deadZone;  // the box of the dead zone, at the neutral

  static constexpr float kSteadyDegrees = 2.0f;
  static constexpr int kSamples = 30;  // half a second of frames at 60 per second

  void onFirstFrame() override;
  void show() override;
  void update() override;  // samples the tilt, moves the indicator

  bool setNeutral();  // false: the device was moving; nothing changed
  void stepDeadZone(float by);
  void stepCurve(float by);
  eng::Vec2 reading() const;   // the current tilt in degrees from neutral (the mouse scaled alike)
  eng::Vec2 response() const;  // the same through the dead zone and curve, -1..1

 private:
  eng::Vec2 rawAngles() const;  // absolute: device angles, or the pointer as angles
  void updateLabels();
  std::array<eng::Vec2, kSamples> m_samples{};
  int m_sampleCount = 0, m_next = 0;
};
