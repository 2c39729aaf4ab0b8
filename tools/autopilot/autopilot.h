// The autopilot: an input provider that flies the real flight model through the course.
//
// It produces exactly what a player's provider does (the four inputs, -1..1) and nothing more,
// so whatever it achieves a player can. It reads what a pilot knows: where the plane is, where
// its nose is commanded to point, its speed and its flight tuning, and the gates.
//
// Each frame it chooses a direction to fly and turns the plane there (tools/autopilot/steering.h):
//  - towards the current gate along the gate's own axis, so the ring is met square on and the
//    turn for the next gate can begin at once; before the gate it rolls the canopy towards the
//    turn that follows, so that turn starts as a pure pull (pitch is the fastest axis);
//  - at the speed whose turning circle fits the turns of the next few gates, braking early
//    enough (the speed changes by one step's worth per physics step);
//  - round again when a ring was missed: out along the axis with room to turn and back in;
//  - above the ground by a margin along the path ahead, and round masts and mines on it
//    (tools/autopilot/hazards.h), ahead of every other goal.
// Without a course (free mode) it circles the middle of the map at a safe height; with a course
// not started yet (level 1's tutorial) or finished it holds its heading level.
//
// It is developer tooling (--autopilot, the tests, the benchmarks), not a part of the game.
#pragma once

#include <array>
#include <memory>

#include "engine/core/math.h"
#include "src/flight/fighter_base_input_system.h"
#include "tools/autopilot/steering.h"

namespace eng {
class World;
}
namespace Korvane::FighterGame {
class FighterSimpleFlightSystem;
}
class Checkpoint;
class CheckpointManager;

namespace tools {

namespace pilot {
class Hazards;
}

struct AutopilotTuning {
  float groundClearance = 45.0f;   // metres kept between the path ahead and the surface below it
  float groundLookAhead = 4.0f;    // seconds of path checked against the ground
  float obstacleMargin = 9.0f;     // metres between deadly boxes and the plane's outline
  float obstacleLookAhead = 2.5f;  // seconds of path checked for masts and mines
  float cruiseAltitude = 420.0f;   // metres, free mode's circle
  float freeRadius = 2500.0f;      // metres, free mode's circle round the map's middle
  bool loiter = false;             // circle as in free mode even with a course (the countdown runs out)
  bool trace = false;              // a debug line every half second (ZINDREL_AUTOPILOT_TRACE=1)
};

class Autopilot : public Korvane::FighterGame::FighterBaseInputSystem {
 public:
  Autopilot();
  ~Autopilot() override;

  AutopilotTuning tuning;

  void update() override;

  // For tests: fly straight at `point` at full power with no regard for anything (into a mast,
  // the ground, out of the play area); release() returns to the course.
  void flyInto(const eng::Vec3& point) {
    m_forced = point;
    m_isForced = true;
  }
  void release() { m_isForced = false; }

  // The direction chosen in the last frame (world, unit), what it was bent by, and the mode.
  eng::Vec3 wantedDirection() const { return m_want; }
  eng::Vec3 aimPoint() const;  // a point 200 m along wantedDirection()
  bool avoiding() const { return m_avoiding; }
  bool goingAround() const { return m_goAround; }
  int goArounds() const { return m_goArounds; }  // rings missed and flown again this attempt
  float targetSpeed() const { return m_targetKmh; }

 private:
  struct Plan {
    eng::Vec3 want{0, 0, 1};
    eng::Vec3 preferredUp{0.0f};
    float kmh = Korvane::FighterGame::FlightEnvelope{}.neutralSpeed;  // every plan sets its own
    bool approaching = false;  // on a gate's approach, `toGate` metres before its plane
    float toGate = 0;
  };
  Plan planCourse(const CheckpointManager& course, const eng::Vec3& pos, const eng::Vec3& fwd, float kmh);
  Plan planFree(const eng::Vec3& pos, const eng::Vec3& fwd) const;
  float speedForCourse(const eng::Vec3& pos, float kmh) const;  // over the legs planLegs() last planned
  // The legs from the current gate on whose turns the speed is planned for.
  static constexpr int kLegsAhead = 4;
  struct Leg {
    eng::Vec3 gate{0.0f};    // where it begins
    float fromPrevious = 0;  // metres from the gate before it (the first: none)
    float speed = 0;         // km/h whose turning circle fits the turn at its end
  };
  struct Legs {
    const CheckpointManager* course = nullptr;  // worked out for this course's state
    const Checkpoint* first = nullptr;
    int from = -1, gates = 0;
    float pitchRate = 0;
    std::array<Leg, kLegsAhead> legs{};
    int count = 0;
    // With a first leg: the current gate's axis, the gate after it and the way into that one.
    eng::Vec3 gateForward{0, 0, 1};
    const Checkpoint* second = nullptr;
    eng::Vec3 intoSecond{0, 0, 1};
  };
  void planLegs(const CheckpointManager& course);
  Legs m_legs;
  void traceLine(const eng::Vec3& pos, const eng::Vec3& fwd, float kmh, const CheckpointManager* course) const;
  float planeRadius() const;

  eng::Ref<Korvane::FighterGame::FighterSimpleFlightSystem> m_flight;
  std::unique_ptr<pilot::Hazards> m_hazards;
  Korvane::FighterGame::FlightEnvelope m_envelope;  // the flown plane's, read every frame
  eng::Vec3 m_want{0, 0, 1};
  float m_targetKmh = Korvane::FighterGame::FlightEnvelope{}.neutralSpeed;  // until the first plan
  float m_radius = 0;  // the plane's outline, metres from its centre
  int m_gateIndex = -1;
  bool m_goAround = false;
  int m_goArounds = 0;
  bool m_avoiding = false;
  int m_frames = 0;
  eng::Vec3 m_forced{0.0f};
  bool m_isForced = false;
};

// Attaches an autopilot to the player plane of the running level and has the plane's control
// hub fly with it alone. Returns nullptr when the level has no player plane yet.
Autopilot* engageAutopilot(eng::World& world);

}  // namespace tools
