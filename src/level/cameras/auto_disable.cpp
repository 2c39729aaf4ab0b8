#include "src/level/cameras/auto_disable.h"

#include "engine/core/game_object.h"

void AutoDisable::onEnable() {
  invoke([this] { disable(); }, static_cast<float>(time));
}

// Delayed calls outlive the object's hiding, so the pending hide must be dropped here, or a
// quick hide-and-show would be cut short by the old timer.
void AutoDisable::onDisable() { cancelInvokes(); }

void AutoDisable::disable() {
  gameObject().setActive(false);
  cancelInvokes();
}
