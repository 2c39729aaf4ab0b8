// The courses of the ten levels: where the plane starts, where each gate stands, and what a
// perfect flight through them costs.
//
// A course follows a wandering loop around the middle of the map: a circle of `radius` whose
// radius swings by `wiggle` (a fraction) `wiggles` times per turn, which is what makes the
// turns; its height swings by `heightSwing` metres `heightWaves` times. Gates stand every
// `spacing` metres along it; the plane starts `leadIn` metres before the first, on the line's
// tangent. Gates face the way a plane flying the ideal line arrives, so a ring is seen square
// on.
//
// The ideal line is flown by the design plane (designEnvelope(): the plane every player owns,
// plane 0) at its cruise speed (the speed with the throttle left alone) turning with yaw alone
// at its yaw rate, with no braking and no afterburner. No other plane turns a wider circle at
// cruise or cruises slower, so what this plane can fly every plane can. perfectFlight() flies
// the line leg by leg (turn until the next gate lies dead ahead, then straight), which is what
// the tests check every level against its time limit.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/math.h"
#include "src/flight/flight_envelope.h"

namespace content::levels {

struct CourseDesign {
  int number = 0;  // 1..10; 0 for free mode (no gates)
  int gates = 0;
  float spacing = 800;    // metres between gates along the loop
  float radius = 3000;    // metres
  float wiggle = 0;       // radius swing, fraction of the radius
  int wiggles = 0;        // swings per full turn
  float altitude = 180;   // metres above the water line
  float heightSwing = 0;  // metres
  int heightWaves = 0;    // swings per full turn
  float startAngle = 0;   // degrees round the loop where the course begins
  bool clockwise = true;
  float leadIn = 1000;     // metres from the plane's start to the first gate
  float gateRadius = 26;   // inner radius of the rings, metres
  int revivableEvery = 4;  // every n-th gate records the revive point
  float startDrift = 0;    // metres flown straight before the clock starts (level 1's tutorial)

  eng::Vec3 start{0.0f};   // the plane's start, in the air (filled from the loop)
  float startHeading = 0;  // degrees about y, 0 = +z
};

struct GatePose {
  eng::Vec3 position{0.0f};
  float heading = 0;  // degrees about y of the arriving ideal line
  float pitch = 0;    // degrees, positive nose down (engine convention)
  bool revivable = false;
};

struct FlightEstimate {
  float pathLength = 0;   // metres of the ideal line, start to last gate (3D)
  float timedLength = 0;  // the part flown while the clock runs
  float seconds = 0;      // time the clock shows used by a perfect flight
  bool reachable = true;  // every gate lies outside the turning circles
  float worstTurn = 0;    // the largest heading change at one gate, degrees
};

// Seconds of the clock lost before the plane moves: the body is held for 7 s after the scene
// starts while the clock starts about 2.1 s after the attempt (3.1 s after the scene load on a
// launch from level selection, 2.1 s on a restart).
constexpr float kHeldSeconds = 5.0f;

const Korvane::FighterGame::FlightEnvelope& designEnvelope();  // the plane the courses are laid out for
eng::Vec3 loopPoint(const CourseDesign& c, float along);       // the loop `along` metres from the first gate

const CourseDesign& course(int levelNumber);  // 1..10, 0 = free mode
std::vector<GatePose> gatePoses(const CourseDesign& c);
FlightEstimate perfectFlight(const CourseDesign& c);

// Points of the ideal line every `step` metres, start first (for terrain corridors and checks).
std::vector<eng::Vec3> idealLine(const CourseDesign& c, float step = 40.0f);

// The ideal line flown once for several uses: the gates' poses (gatePoses) and the line sampled
// every steps[k] metres (idealLine(c, steps[k])) for each step asked.
struct CourseFlight {
  std::vector<GatePose> gates;
  std::vector<std::vector<eng::Vec3>> lines;
};
CourseFlight flyCourse(const CourseDesign& c, std::initializer_list<float> steps);

eng::Vec3 headingVector(float headingDeg);  // unit vector on the ground

}  // namespace content::levels
