/*
 * Turns button presses and releases into plain state for other code to read. Each held flag
 * follows its own button, while pointerState is shared by both turn buttons and keeps just the
 * latest event. Pressing left, then right, then releasing left leaves pointerState UP with
 * turnRightHeld still true. Disabling the component clears all of it.
 */
#include "src/flight/my_controls.h"

eng::Ref<MyControls> MyControls::instance;

void MyControls::awake() {
  if (!instance) instance = this;
}

void MyControls::onDisable() { releaseAll(); }

// Either turn button's release means "no turn button": a slide from one button onto the other
// ends with the pointer up, whichever was pressed first.
void MyControls::turnLeftDown() {
  pointerState = PointerState::LEFT_DOWN;
  turnLeftHeld = true;
}
void MyControls::turnLeftUp() {
  pointerState = PointerState::UP;
  turnLeftHeld = false;
}
void MyControls::turnRightDown() {
  pointerState = PointerState::RIGHT_DOWN;
  turnRightHeld = true;
}
void MyControls::turnRightUp() {
  pointerState = PointerState::UP;
  turnRightHeld = false;
}
void MyControls::acceleratorDown() { acceleratorHeld = true; }
void MyControls::acceleratorUp() { acceleratorHeld = false; }
void MyControls::brakesDown() { brakesHeld = true; }
void MyControls::brakesUp() { brakesHeld = false; }
void MyControls::pitchUpDown() { pitchUpHeld = true; }
void MyControls::pitchUpUp() { pitchUpHeld = false; }
void MyControls::pitchDownDown() { pitchDownHeld = true; }
void MyControls::pitchDownUp() { pitchDownHeld = false; }
void MyControls::setup() {}
// No release handler clears this, so the request stays set until its reader takes it or releaseAll
// drops it.
void MyControls::changeView() { viewRequested = true; }

void MyControls::releaseAll() {
  pointerState = PointerState::UP;
  turnLeftHeld = turnRightHeld = pitchUpHeld = pitchDownHeld = acceleratorHeld = brakesHeld = false;
  viewRequested = false;
}
