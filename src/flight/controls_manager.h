// The in-level controls manager: shows and hides the on-screen controls and the speed
// read-out, and sets the loudness of the game-play sound from the plane's speed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

class DashboardSpeedDisplay;

class ControlsManager : public eng::Component {
 public:
  static eng::Ref<ControlsManager> instance;  // first live copy; a later copy does not replace it

  eng::Ref<eng::GameObject> controlsCanvas;    // the on-screen controls
  eng::Ref<eng::GameObject> steeringButtons;   // turn and pitch buttons: shown for the touch scheme only
  eng::Ref<DashboardSpeedDisplay> display;     // on the same object
  eng::Ref<eng::ui::Text> fallbackSpeedLabel;  // used when no in-level screen offers its label

  void awake() override;
  void fixedUpdate() override;
  void onDestroy() override;

  void start();             // read-out on, given the in-level screen's speed label; controls shown
  void stop();              // read-out off, no label; controls hidden
  void applyControlType();  // the stored scheme: steering buttons for touch only, tilt calibrated

  // The loop's volume for a speed in km/h; negative: leave the volume alone (already muted).
  static float loudnessFor(float speedKmh);

 private:
  float m_VolumeAtStart = -1;  // the sound source's volume when the level began
  bool m_IsInstance = false;
};
