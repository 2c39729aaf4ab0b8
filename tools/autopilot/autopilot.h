// The autopilot: an input provider that flies the real flight model through the course.
//
// It produces exactly what a player's provider does (the four inputs, -1..1) and nothing more,
// so whatever it achieves a player can. Each frame it picks an aim point — the current gate, or
// a point on the gate's axis before it while still far, so that the ring is crossed square on —
// and steers there the way a pilot flies this model: roll so that the aim point lies above the
// canopy, then pull (pitch is the fastest of the three turns), with yaw trimming what is left;
// close to the nose it levels the wings and aims with pitch and yaw directly. Throttle is full
// on the straights and comes off when the turn ahead is tighter than the plane can fly fast.
// Ahead of every other goal it keeps away from the ground and from deadly objects: it looks
// along its path with the physics world and pulls up when the path meets them.
//
// It is developer tooling (--autopilot, the tests, the benchmarks), not a part of the game.
#pragma once

#include "engine/core/math.h"
#include "src/flight/fighter_base_input_system.h"

namespace tools {

struct AutopilotTuning {
  float fullPitchError = 12.0f;    // degrees of error that ask for the full pitch input
  float fullYawError = 6.0f;       // degrees
  float fullRollError = 25.0f;     // degrees of bank error for the full roll input
  float directAimCone = 8.0f;      // degrees off the nose inside which the wings are kept level
  float approachLead = 350.0f;     // metres before a far gate where the aim point sits
  float lookAheadSeconds = 2.0f;   // how far ahead the path is checked for obstacles
  float obstacleMargin = 18.0f;    // metres kept between the plane's path and deadly things
  float groundMargin = 140.0f;      // metres of height below which a sinking plane pulls up
  float cruiseAltitude = 250.0f;   // metres above ground held when there is no course
  bool trace = false;              // a debug line every half second (ZINDREL_AUTOPILOT_TRACE=1)
};

class Autopilot : public Korvane::FighterGame::FighterBaseInputSystem {
 public:
  AutopilotTuning tuning;

  void update() override;

  // The aim point chosen in the last frame, and whether it was avoiding something.
  eng::Vec3 aimPoint() const { return m_aim; }
  bool avoiding() const { return m_avoiding; }

  // The steering law alone: inputs (speed, yaw, pitch, roll) that turn a plane with orientation
  // `rotation` at `position` towards `aim`. Public for tests.
  eng::Vec4 steer(const eng::Vec3& position, const eng::Quat& rotation, const eng::Vec3& aim, float speedKmh) const;

 private:
  eng::Vec3 chooseAim(const eng::Vec3& position, const eng::Vec3& forward) const;
  bool pathBlocked(const eng::Vec3& position, const eng::Vec3& velocity, float& clearance) const;
  float speedForNextTurn(const eng::Vec3& position, float speedKmh) const;

  eng::Vec3 m_aim{0.0f};
  int m_frames = 0;
  bool m_avoiding = false;
  float m_speedLimit = 1000.0f;   // km/h, from the turn at the gate after the current one
};

// Attaches an autopilot to the player plane of the running level and has the plane's control
// hub fly with it. Returns nullptr when the level has no player plane yet.
Autopilot* engageAutopilot(eng::World& world);

}  // namespace tools
