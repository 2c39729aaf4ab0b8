// Game time as the world keeps it. All of it is read through World::time().
#pragma once

#include <cstdint>

namespace eng {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;  // the physics step
  static constexpr int kMaxStepsPerFrame = 10;     // a long frame cannot spiral: 0.2 s at most
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

  float timeScale = 1.0f;
  int targetFrameRate = -1;  // -1: the platform's default (vsync on a window)

  // Read-only for the game (the world writes them).
  double time = 0;  // scaled seconds since the world started
  double unscaledTime = 0;
  float deltaTime = 0;  // scaled length of this frame (the step length inside fixedUpdate)
  float unscaledDeltaTime = 0;
  std::int64_t frameCount = 0;
  std::int64_t fixedTicks = 0;  // physics steps since start
  bool inFixedStep = false;

  double fixedTime() const { return static_cast<double>(fixedTicks) * kFixedDeltaTime; }
};

}  // namespace eng
