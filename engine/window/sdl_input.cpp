/*
 * Translates SDL events into posts on eng::Input and owns the controllers and the accelerometer it
 * opens. The lookup functions turn SDL codes into the engine's enums and answer nullopt for codes
 * the game has no use for, which handle then drops. Buttons, keys, sticks and pointer arrive as
 * events through handle, while tilt is read on demand by poll. Pointer positions are posted in
 * drawable pixels, so the pixel scale and drawable size have to be set before pointer events are
 * handled: both start at 1.
 */
#include "engine/window/sdl_input.h"

#include <algorithm>

namespace eng::window {

// Letters, the digits 1 to 9 and F1 to F12 are converted by offset, so Key must keep each of these
// runs contiguous and in SDL's order. SDL_SCANCODE_C, for instance, is 2 past SDL_SCANCODE_A and
// becomes Key::A + 2.
std::optional<Key> keyFromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  // SDL places 0 after 9, not before 1, so this range stops at 9 and 0 has its own case in the
  // switch.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0:
      return Key::Num0;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;  // the device back key
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightCtrl;
    default:
      return std::nullopt;
  }
}

namespace {
// Buttons without a case, such as the stick clicks, give nullopt and never reach the game.
std::optional<GamepadButton> buttonFrom(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::DPadRight;
    default:
      return std::nullopt;
  }
}

std::optional<GamepadAxis> axisFrom(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return GamepadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return GamepadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return GamepadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return GamepadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return GamepadAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return GamepadAxis::TriggerRight;
    default:
      return std::nullopt;
  }
}
}  // namespace

SdlInput::SdlInput() { openAccelerometer(); }

// SDL must still be running here, so the owner has to destroy this object before it quits the SDL
// subsystems.
SdlInput::~SdlInput() {
  for (SDL_GameController* c : m_controllers) SDL_GameControllerClose(c);
  if (m_accel) SDL_SensorClose(m_accel);
}

// Keeps the first accelerometer that opens and tries the next one if it does not. With none,
// m_accel stays null and poll does nothing.
void SdlInput::openAccelerometer() {
  for (int i = 0, n = SDL_NumSensors(); i < n; ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      m_accel = SDL_SensorOpen(i);
      if (m_accel) return;
    }
}

// deviceIndex is a position in SDL's current device list and is good only for opening. What
// identifies a pad afterwards is its instance id, which closeController looks for.
void SdlInput::openController(int deviceIndex, Input& in) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // Opening a pad that is already open gives another reference to it, so the close below returns
  // that extra reference and leaves the stored one working.
  for (SDL_GameController* have : m_controllers)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(have)) == id) {
      SDL_GameControllerClose(c);  // already open: SDL reports pads present at start twice
      return;
    }
  m_controllers.push_back(c);
  in.setGamepadCount(static_cast<int>(m_controllers.size()));
}

void SdlInput::closeController(SDL_JoystickID id, Input& in) {
  for (size_t i = 0; i < m_controllers.size(); ++i)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_controllers[i])) == id) {
      SDL_GameControllerClose(m_controllers[i]);
      m_controllers.erase(m_controllers.begin() + static_cast<long>(i));
      break;
    }
  // Posted even if no stored pad matched, in which case the count is simply repeated.
  in.setGamepadCount(static_cast<int>(m_controllers.size()));
  if (m_controllers.empty()) {
    // A pad pulled out mid-turn must not leave its last stick position applied.
    for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a) in.postGamepadAxis(static_cast<GamepadAxis>(a), 0);
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
      in.postGamepadButton(static_cast<GamepadButton>(b), false);
  }
}

void SdlInput::handle(const SDL_Event& e, Input& in) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key posts one press and one release; the repeats in between are dropped.
      if (e.key.repeat) break;
      if (auto k = keyFromScancode(e.key.keysym.scancode)) in.postKey(*k, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
      // Mouse events come in window points: with a scale of 2, a mouse at x = 300 is posted as
      // 600.
      in.postPointer({e.motion.x * m_scaleX, e.motion.y * m_scaleY});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      in.postPointer({e.button.x * m_scaleX, e.button.y * m_scaleY}, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_FINGERDOWN:
      // Later fingers are ignored until the first one lifts. A finger still resting on the screen
      // then does not take over; the next touch does.
      if (m_fingerDown) break;  // the first finger is the pointer
      m_fingerDown = true;
      m_finger = e.tfinger.fingerId;
      // Finger coordinates are fractions of the window, so they are multiplied by the drawable
      // size and not by the pixel scale: 0.5 on a 1920 pixel wide drawable is 960.
      in.postPointer({e.tfinger.x * static_cast<float>(m_width), e.tfinger.y * static_cast<float>(m_height)}, true);
      break;
    case SDL_FINGERMOTION:
      if (m_fingerDown && e.tfinger.fingerId == m_finger)
        in.postPointer({e.tfinger.x * static_cast<float>(m_width), e.tfinger.y * static_cast<float>(m_height)});
      break;
    case SDL_FINGERUP:
      if (m_fingerDown && e.tfinger.fingerId == m_finger) {
        m_fingerDown = false;
        in.postPointer({e.tfinger.x * static_cast<float>(m_width), e.tfinger.y * static_cast<float>(m_height)}, false);
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, which is a device index; for a removed one, below, it is an instance
      // id. The two must not be swapped.
      openController(e.cdevice.which, in);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      closeController(e.cdevice.which, in);
      break;
    case SDL_CONTROLLERAXISMOTION:
      // The raw value runs from -32768 to 32767. Dividing by 32767 makes the positive end exactly
      // 1, and the clamp brings the slightly overshooting negative end back to -1.
      if (auto a = axisFrom(e.caxis.axis)) {
        // SDL's own signs: stick y is positive when pushed down (towards the player).
        const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        in.postGamepadAxis(*a, v);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto b = buttonFrom(e.cbutton.button)) in.postGamepadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    default:
      break;
  }
}

void SdlInput::poll(Input& in) {
  if (!m_accel) return;
  float v[3] = {0, 0, 0};
  // A failed read leaves the last posted tilt in place. On success, a device standing upright and
  // still reads about +9.8 on y, which is posted as about -1.
  if (SDL_SensorGetData(m_accel, v, 3) != 0) return;
  // SDL reports the reaction to gravity in m/s² (+y when the device stands upright); the game
  // reads gravity itself in g, so the sign flips.
  in.setTilt(true, Vec3(-v[0], -v[1], -v[2]) / SDL_STANDARD_GRAVITY);
}

}  // namespace eng::window
