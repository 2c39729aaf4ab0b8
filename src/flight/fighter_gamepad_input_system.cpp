/*
 * Turns the gamepad's state into the four flight inputs and the view event. For each flight action
 * update() looks up the bound control, reading() gives its value and stick() takes out the dead
 * zone; steering then passes through tuned(), throttle does not. The view control skips the dead
 * zone and is judged as a press, with m_ViewHeld carried from frame to frame.
 */
#include "src/flight/fighter_gamepad_input_system.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/world.h"
#include "src/flight/input_tuning.h"

namespace Korvane::FighterGame {
namespace {
// Rescales the travel left outside the dead zone, so output grows from 0 at its edge instead of
// jumping. With a dead zone of 0.15, a reading of -0.575 gives 0.425 / 0.85, so -0.5.
float stick(float v, float deadZone) {
  const float a = std::abs(v);
  if (a <= deadZone) return 0.0f;
  return std::copysign(std::min(1.0f, (a - deadZone) / (1.0f - deadZone)), v);
}
// Empty for sticks and triggers, which tells update() to detect the press from the level instead.
std::optional<eng::GamepadButton> button(PadControl c) {
  switch (c) {
    case PadControl::LeftShoulder:
      return eng::GamepadButton::LeftShoulder;
    case PadControl::RightShoulder:
      return eng::GamepadButton::RightShoulder;
    case PadControl::X:
      return eng::GamepadButton::X;
    case PadControl::Y:
      return eng::GamepadButton::Y;
    default:
      return std::nullopt;
  }
}
}  // namespace

float FighterGamepadInputSystem::reading(const eng::Input& in, PadControl c) {
  using A = eng::GamepadAxis;
  using B = eng::GamepadButton;
  switch (c) {
    case PadControl::LeftX:
      return in.gamepadAxis(A::LeftX);
    case PadControl::LeftY:
      return in.gamepadAxis(A::LeftY);
    case PadControl::RightX:
      return in.gamepadAxis(A::RightX);
    case PadControl::RightY:
      return in.gamepadAxis(A::RightY);
    case PadControl::TriggerLeft:
      return in.gamepadAxis(A::TriggerLeft);
    case PadControl::TriggerRight:
      return in.gamepadAxis(A::TriggerRight);
    case PadControl::LeftShoulder:
      return in.gamepadButton(B::LeftShoulder) ? 1.0f : 0.0f;
    case PadControl::RightShoulder:
      return in.gamepadButton(B::RightShoulder) ? 1.0f : 0.0f;
    case PadControl::X:
      return in.gamepadButton(B::X) ? 1.0f : 0.0f;
    case PadControl::Y:
      return in.gamepadButton(B::Y) ? 1.0f : 0.0f;
    case PadControl::Count:
      break;
  }
  return 0.0f;
}

void FighterGamepadInputSystem::update() {
  const eng::Input& in = world().input();
  if (!in.gamepadConnected()) {
    // Forgets the held control, so a trigger already past half travel on reconnecting counts as a
    // new press. The zeros replace the last values, which would otherwise keep flying the plane.
    m_ViewHeld = false;
    publish(0, 0, 0, 0);
    return;
  }
  const Preferences& prefs = Preferences::of(world());
  const auto value = [&](PadAction a) { return stick(reading(in, prefs.pad(a)), deadZone); };
  const float throttle = value(PadAction::ThrottleUp) - value(PadAction::ThrottleDown);
  // Stick y is negative when pushed forward; stick x right means roll right (a negative roll).
  const Steering s = tuned({value(PadAction::Yaw), -value(PadAction::Pitch), -value(PadAction::Roll)},
                           prefs.tuning(InputScheme::Gamepad));
  publish(std::clamp(throttle, -1.0f, 1.0f), s.yaw, s.pitch, s.roll);
  // A button has its own went-down edge (a tap between two frames counts); a trigger counts
  // when it crosses half travel.
  const PadControl v = prefs.pad(PadAction::View);
  const bool view = reading(in, v) > 0.5f;
  bool pressed = view && !m_ViewHeld;
  if (const auto b = button(v)) pressed = in.gamepadButtonDown(*b);
  if (pressed) ChangeCameraViewEvent.invoke();
  // Stored after the comparison: trigger readings of 0.3, 0.6 and 0.9 raise the event once, at
  // 0.6.
  m_ViewHeld = view;
}

}  // namespace Korvane::FighterGame
