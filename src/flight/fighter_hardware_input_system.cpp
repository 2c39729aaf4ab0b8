#include "src/flight/fighter_hardware_input_system.h"

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "src/flight/input_tuning.h"

namespace Korvane::FighterGame {

// Takes the player's key bindings whenever they changed. An axis whose key moved forgets that
// it was held: the old key's release would never arrive for the new key.
void FighterHardwareInputSystem::applyBindings() {
  const Preferences& prefs = Preferences::of(world());
  if (m_BindingsRevision == prefs.revision() + 1) return;
  m_BindingsRevision = prefs.revision() + 1;
  const auto bind = [&](HardwareAxis& axis, FlightAction positive, FlightAction negative) {
    const eng::Key p = prefs.key(positive), n = prefs.key(negative);
    if (axis.positiveButton != p) axis.positiveButtonIsDown = false;
    if (axis.negativeButton != n) axis.negativeButtonIsDown = false;
    axis.positiveButton = p;
    axis.negativeButton = n;
  };
  using A = FlightAction;
  bind(engineAxis, A::ThrottleUp, A::ThrottleDown);
  bind(yawAxis, A::YawRight, A::YawLeft);
  bind(rollAxis, A::RollRight, A::RollLeft);
  bind(pitchAxis, A::PitchDown, A::PitchUp);
  switchViewButton = prefs.key(A::View);
}

void FighterHardwareInputSystem::update() {
  applyBindings();
  m_EngineInputValue = UpdateAxisInput(engineAxis, m_EngineInputValue);
  m_YawInputValue = UpdateAxisInput(yawAxis, m_YawInputValue);
  m_PitchInputValue = UpdateAxisInput(pitchAxis, m_PitchInputValue);
  m_RollInputValue = UpdateAxisInput(rollAxis, m_RollInputValue);
  // The roll key L means "roll right", which is a negative roll in the plane's frame.
  const Steering s = tuned({m_YawInputValue, m_PitchInputValue, -m_RollInputValue},
                           Preferences::of(world()).tuning(InputScheme::Keyboard));
  publish(m_EngineInputValue, s.yaw, s.pitch, s.roll);
  if (world().input().keyDown(switchViewButton)) ChangeCameraViewEvent.invoke();
}

float FighterHardwareInputSystem::UpdateAxisInput(HardwareAxis& axis, float value) const {
  const eng::Input& in = world().input();
  const float step = sensitive * world().time().deltaTime;
  if (in.keyDown(axis.positiveButton))
    axis.positiveButtonIsDown = true;
  else if (in.keyUp(axis.positiveButton))
    axis.positiveButtonIsDown = false;
  if (in.keyDown(axis.negativeButton))
    axis.negativeButtonIsDown = true;
  else if (in.keyUp(axis.negativeButton))
    axis.negativeButtonIsDown = false;
  // Both keys held: the two moves cancel, so the axis holds still (at +1 it dips by one step).
  if (axis.positiveButtonIsDown) value = eng::math::moveTowards(value, 1.0f, step);
  if (axis.negativeButtonIsDown) value = eng::math::moveTowards(value, -1.0f, step);
  if (!axis.positiveButtonIsDown && !axis.negativeButtonIsDown) value = eng::math::moveTowards(value, 0.0f, step);
  return value;
}

}  // namespace Korvane::FighterGame
