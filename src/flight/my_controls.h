// The on-screen flight buttons: press and release handlers bound to hold buttons of the
// controls canvas. `pointerState` records which turn button is down; the held flags are what
// the touch and tilt providers fly the plane with.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/data/enums.h"

class MyControls : public eng::Component {
 public:
  static eng::Ref<MyControls> instance;  // first live copy; a later copy does not replace it

  PointerState pointerState = PointerState::UP;

  // Which hold buttons are down right now.
  bool turnLeftHeld = false;
  bool turnRightHeld = false;
  bool pitchUpHeld = false;    // nose up
  bool pitchDownHeld = false;  // nose down
  bool acceleratorHeld = false;
  bool brakesHeld = false;
  bool viewRequested = false;  // the view button was tapped; the touch provider takes it

  void awake() override;
  void onDisable() override;  // a hidden canvas delivers no releases: let go of everything

  void turnLeftDown();
  void turnLeftUp();
  void turnRightDown();
  void turnRightUp();
  void acceleratorDown();
  void acceleratorUp();
  void brakesDown();
  void brakesUp();
  void pitchUpDown();
  void pitchUpUp();
  void pitchDownDown();
  void pitchDownUp();
  void setup();
  void changeView();  // tap of the view button

  void releaseAll();
};
