// SDL events turned into eng::Input: keys by scancode (layout-independent, so WASD stays
// where it is on any keyboard), mouse and touch as the pointer, game controllers and the
// accelerometer.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/core/input.h"

namespace eng::window {

std::optional<Key> keyFromScancode(SDL_Scancode sc);

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Window points -> drawable pixels (differs on high-DPI displays).
  void setPixelScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
  }
  void setDrawableSize(int w, int h) {
    m_width = w;
    m_height = h;
  }

  void handle(const SDL_Event& e, Input& in);  // one event
  void poll(Input& in);                        // once per frame: tilt from the accelerometer

 private:
  void openController(int deviceIndex, Input& in);
  void closeController(SDL_JoystickID id, Input& in);
  void openAccelerometer();

  std::vector<SDL_GameController*> m_controllers;
  SDL_Sensor* m_accel = nullptr;
  float m_scaleX = 1, m_scaleY = 1;
  int m_width = 1, m_height = 1;
  SDL_FingerID m_finger = 0;  // the touch that drives the pointer
  bool m_fingerDown = false;
};

}  // namespace eng::window
