// Keyboard, pointer, gamepad and tilt state as the game reads it.
//
// Platforms (the SDL window, the script runner, tests) post raw events at any time; the world
// applies them at the start of the next frame, so "went down this frame" and "went up this
// frame" are stable for the whole frame. A key pressed and released between two frames still
// reports both edges, in that frame.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class Key {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Space,
  Enter,
  Escape,
  Tab,
  Backspace,
  Left,
  Right,
  Up,
  Down,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

std::optional<Key> keyFromName(std::string_view name);  // "W", "Escape", "Space", "Up", "F1" ...
std::string_view keyName(Key k);

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};

class Input {
 public:
  // Reading (valid for the whole frame).
  bool key(Key k) const { return m_held[idx(k)]; }
  bool keyDown(Key k) const { return m_down[idx(k)]; }
  bool keyUp(Key k) const { return m_up[idx(k)]; }
  bool backKeyDown() const { return keyDown(Key::Escape); }  // the device back key
  // Takes this frame's went-down edge: readers later in the frame no longer see it, so a back
  // key the game has acted on is not acted on again by the menus.
  void consumeKeyDown(Key k) { m_down[idx(k)] = false; }
  void consumeButtonDown(GamepadButton b) { m_buttonsDown[static_cast<int>(b)] = false; }

  Vec2 pointerPosition() const { return m_pointer; }  // pixels, origin top-left
  bool pointerHeld() const { return m_pointerHeld; }
  bool pointerDown() const { return m_pointerDown; }
  bool pointerUp() const { return m_pointerUp; }

  bool gamepadConnected() const { return m_gamepads > 0; }
  float gamepadAxis(GamepadAxis a) const { return m_axes[static_cast<int>(a)]; }  // -1..1, triggers 0..1
  bool gamepadButton(GamepadButton b) const { return m_buttons[static_cast<int>(b)]; }
  bool gamepadButtonDown(GamepadButton b) const { return m_buttonsDown[static_cast<int>(b)]; }

  bool hasTilt() const { return m_hasTilt; }
  Vec3 tilt() const { return m_tilt; }  // gravity in device axes, in g

  Vec2 screenSize() const { return m_screen; }

  // Posting (from platforms and tests).
  void postKey(Key k, bool down) { m_events.push_back({Ev::Key, k, down, {}}); }
  void postPointer(Vec2 pos, std::optional<bool> down = std::nullopt);
  void postGamepadAxis(GamepadAxis a, float v) { m_axes[static_cast<int>(a)] = v; }
  void postGamepadButton(GamepadButton b, bool down) {
    m_events.push_back({Ev::Button, Key::None, down, {}, static_cast<int>(b)});
  }
  void setGamepadCount(int n) { m_gamepads = n; }
  void setTilt(bool has, Vec3 g) {
    m_hasTilt = has;
    m_tilt = g;
  }
  void setScreenSize(Vec2 s) { m_screen = s; }
  void releaseAll();  // e.g. when the window loses focus

  void beginFrame();  // applies posted events; the world calls it

 private:
  static constexpr int kKeys = static_cast<int>(Key::Count);
  static int idx(Key k) { return static_cast<int>(k); }
  enum class Ev { Key, Pointer, Button };
  struct Event {
    Ev type;
    Key key;
    bool down;
    Vec2 pos;
    int button = 0;
    bool hasPress = false;
  };

  std::array<bool, kKeys> m_held{}, m_down{}, m_up{};
  std::vector<Event> m_events, m_applying;
  Vec2 m_pointer{0, 0};
  bool m_pointerHeld = false, m_pointerDown = false, m_pointerUp = false;
  std::array<float, static_cast<int>(GamepadAxis::Count)> m_axes{};
  std::array<bool, static_cast<int>(GamepadButton::Count)> m_buttons{}, m_buttonsDown{};
  int m_gamepads = 0;
  bool m_hasTilt = false;
  Vec3 m_tilt{0, -1, 0};
  Vec2 m_screen{1280, 720};
};

}  // namespace eng
