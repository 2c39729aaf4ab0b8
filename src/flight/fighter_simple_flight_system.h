// The arcade flight model: the plane always travels exactly along its nose at a commanded
// speed, with no gravity, lift or drag. Four inputs (throttle, yaw, pitch, roll, each -1..1)
// choose a target speed and three turn rates; the body's orientation chases an accumulated
// target orientation. Runs once per physics step; the control hub writes the inputs once per
// rendered frame and each step uses the latest values.
//
// Speeds are km/h; the velocity handed to the body is m/s. Angles are degrees.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "src/flight/flight_envelope.h"

namespace eng {
class Rigidbody;
}

namespace Korvane::FighterGame {

class FighterSimpleFlightSystem : public eng::Component {
 public:
  static constexpr float MPS_To_KMPH = eng::math::kMpsToKmh;
  static constexpr float KMPH_To_MPS = eng::math::kKmhToMps;

  // Tuning, set from the plane design's envelope when the plane is built (setEnvelope); the
  // defaults are a default envelope's.
  float minFlightSpeed = FlightEnvelope{}.minSpeed;
  float neutralFlightSpeed = FlightEnvelope{}.neutralSpeed;
  float maxFlightSpeed = FlightEnvelope{}.maxSpeed;
  float maxPitchSpeed = FlightEnvelope{}.pitchRate;
  float maxYawSpeed = FlightEnvelope{}.yawRate;
  float maxRollSpeed = FlightEnvelope{}.rollRate;

  eng::Quat m_TargetRotation{1, 0, 0, 0};  // accumulated commanded orientation
  eng::Ref<eng::Rigidbody> m_RigidBody;    // the plane's body, on the same object

  float flightSpeedDamping = FlightEnvelope{}.speedStep;
  float flightRotationDamping = FlightEnvelope{}.rotationDamping;

  // Working state. The three turn "speeds" are angles per physics step: the per-second rate is
  // folded in by the interpolation with the step length.
  float m_CurrentFlightSpeed = FlightEnvelope{}.neutralSpeed;
  float m_CurrentPitchSpeed = 0;
  float m_CurrentYawSpeed = 0;
  float m_CurrentRollSpeed = 0;
  float m_EngineInput = 0;
  float m_PitchInput = 0;
  float m_YawInput = 0;
  float m_RollInput = 0;

  void awake() override;
  void fixedUpdate() override;
  void onCollisionEnter(const eng::Collision& c) override;
  void onCollisionExit(const eng::Collision& c) override;

  // The tuning fields as one envelope, and all of them set from one. Setting the envelope
  // leaves the working state alone: a plane built at rest takes its neutral speed when it wakes.
  FlightEnvelope envelope() const;
  void setEnvelope(const FlightEnvelope& e);

  void FlightSystemInterface(float engineInput, float yawInput, float pitchInput, float rollInput);
  void FlightMotionControl(float engineInput, float yawInput, float pitchInput, float rollInput);

 private:
  void resetMotionAfterContact();
};

}  // namespace Korvane::FighterGame
