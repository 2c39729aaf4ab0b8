// The autopilot's flying, free of the world: what the plane can do, where to point it to pass a
// gate lined up, and the four inputs that turn its commanded orientation there.
//
// The flight model moves the plane along its nose; the inputs set turn rates of its commanded
// orientation, which the body follows about a tenth of a second behind. So the steering works
// on the commanded orientation (no lag inside the loop) and leaves the body's lag to the guidance,
// whose time scale is seconds. An input of exactly 0 lets a turn die away over about a second
// (the rate decays by the step length each step); any other value replaces the rate at once, so
// the steering never sends exactly 0 for a turn axis: a turn stops when it is told to.
#pragma once

#include "engine/core/math.h"
#include "src/flight/flight_envelope.h"

namespace tools::pilot {

using Korvane::FighterGame::FlightEnvelope;

// What the autopilot plans with, from the flown plane's envelope.
float planningRate(const FlightEnvelope& e);                  // degrees per second kept for turns
float turnRadius(const FlightEnvelope& e, float kmh);         // metres, turning at planningRate
float speedForRadius(const FlightEnvelope& e, float metres);  // km/h whose turn fits `metres`
float acceleration(const FlightEnvelope& e);                  // km/h per second

struct Inputs {
  float throttle = 0, yaw = 0, pitch = 0, roll = 0;
};

// The inputs that turn a plane whose commanded orientation is `rotation` so that its nose points
// along `want` (world, unit). Large turns are flown bank-and-pull: roll the turn into the pitch
// plane (pitch is the fastest rate) while already turning with pitch and yaw together. Small
// turns are flown with pitch and yaw alone, and the roll goes where `preferredUp` says (the
// side of the next turn, so that it starts as a pure pull); a zero `preferredUp` holds the roll.
Inputs steer(const eng::Quat& rotation, const eng::Vec3& want, const eng::Vec3& preferredUp,
             const FlightEnvelope& envelope);

// Throttle that brings `kmh` to `targetKmh`: full either way, and a touch at the target.
float throttleFor(float targetKmh, float kmh, const FlightEnvelope& envelope);

// Where to fly from `position` to pass a gate at `gate` whose flying direction is `axis`,
// arriving on its axis: the aim slides along the axis towards the gate, half the remaining
// distance ahead of the plane's own place on it, so the offset from the axis dies away before
// the ring (it shrinks with the square of the distance left) with gentle, even turns.
eng::Vec3 approachDirection(const eng::Vec3& position, const eng::Vec3& gate, const eng::Vec3& axis, float minLead);

// Metres before the gate's plane (negative once past it) and the offset from its axis.
float distanceBefore(const eng::Vec3& position, const eng::Vec3& gate, const eng::Vec3& axis);
float offAxis(const eng::Vec3& position, const eng::Vec3& gate, const eng::Vec3& axis);

// `want` turned up (about the horizontal axis across it) so that it climbs at least `minClimb`
// degrees; unchanged when it already does.
eng::Vec3 climbAtLeast(const eng::Vec3& want, float minClimbDeg);

}  // namespace tools::pilot
