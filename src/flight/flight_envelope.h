// What a plane design can do in the flight model: its three speeds, its three turn rates and
// how quickly it answers. One envelope per plane design, indexed like the plane table (the
// index is Data.currentVehicleIndex). The flight model is tuned from it when a plane is built,
// and everything else that needs to know how a plane flies reads it here: the course designer
// lays its gates out for it, the autopilot plans its turns and speeds with it, and the
// plane-selection screen shows its figures.
#pragma once

namespace Korvane::FighterGame {

struct FlightEnvelope {
  float minSpeed = 200;      // km/h, approached while the throttle input is negative
  float neutralSpeed = 500;  // km/h, cruise: approached at exactly 0 throttle; the speed at creation
  float maxSpeed = 1000;     // km/h, top speed: approached while the throttle input is positive
  float pitchRate = 70;      // degrees per second at full input
  float yawRate = 30;
  float rollRate = 100;
  float speedStep = 1;         // largest speed change per physics step, km/h (not per second)
  float rotationDamping = 10;  // per second, the body's orientation towards the commanded one

  float cruiseMps() const;  // neutralSpeed in metres per second
  // Radius of the circle flown at `kmh` turning `degPerSecond` (metres).
  static float turnRadius(float kmh, float degPerSecond);
  // The circle flown at cruise speed turning with yaw alone (metres).
  float cruiseYawRadius() const { return turnRadius(neutralSpeed, yawRate); }

  bool operator==(const FlightEnvelope&) const = default;
};

int flightEnvelopeCount();                             // one per plane design (5)
const FlightEnvelope& flightEnvelope(int planeIndex);  // 0..flightEnvelopeCount()-1; clamped

}  // namespace Korvane::FighterGame
