#include "src/flight/fighter_gamepad_input_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace Korvane::FighterGame {
namespace {
float stick(float v, float deadZone) {
  const float a = std::abs(v);
  if (a <= deadZone) return 0.0f;
  return std::copysign(std::min(1.0f, (a - deadZone) / (1.0f - deadZone)), v);
}
}  // namespace

void FighterGamepadInputSystem::update() {
  const eng::Input& in = world().input();
  if (!in.gamepadConnected()) {
    publish(0, 0, 0, 0);
    return;
  }
  using A = eng::GamepadAxis;
  const float throttle =
      stick(in.gamepadAxis(A::TriggerRight), deadZone) - stick(in.gamepadAxis(A::TriggerLeft), deadZone);
  // Stick y is negative when pushed forward; stick x right means roll right (a negative roll).
  publish(std::clamp(throttle, -1.0f, 1.0f), stick(in.gamepadAxis(A::RightX), deadZone),
          -stick(in.gamepadAxis(A::LeftY), deadZone), -stick(in.gamepadAxis(A::LeftX), deadZone));
  if (in.gamepadButtonDown(switchViewButton)) ChangeCameraViewEvent.invoke();
}

}  // namespace Korvane::FighterGame
