#include "src/flight/fighter_hardware_input_system.h"

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace Korvane::FighterGame {

void FighterHardwareInputSystem::update() {
  m_EngineInputValue = UpdateAxisInput(engineAxis, m_EngineInputValue);
  m_YawInputValue = UpdateAxisInput(yawAxis, m_YawInputValue);
  m_PitchInputValue = UpdateAxisInput(pitchAxis, m_PitchInputValue);
  m_RollInputValue = UpdateAxisInput(rollAxis, m_RollInputValue);
  // The roll key L means "roll right", which is a negative roll in the plane's frame.
  publish(m_EngineInputValue, m_YawInputValue, m_PitchInputValue, -m_RollInputValue);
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
