#include "src/flight/fighter_simple_flight_system.h"

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"

namespace Korvane::FighterGame {
namespace {
using eng::math::lerp;

// A held input turns at the full rate at once; a released one lets the turn die away
// geometrically (the previous angle times 1 - dt each step). Exactly 0 is "released": a tiny
// input is not, and replaces the decaying turn with its own tiny rate.
float turnPerStep(float current, float maxRate, float input, float dt) {
  return input != 0.0f ? lerp(0.0f, maxRate * input, dt) : lerp(current, 0.0f, dt);
}
}  // namespace

void FighterSimpleFlightSystem::awake() {
  m_RigidBody = getComponent<eng::Rigidbody>();
  m_TargetRotation = transform().rotation();
  m_CurrentFlightSpeed = neutralFlightSpeed;
}

FlightEnvelope FighterSimpleFlightSystem::envelope() const {
  return {minFlightSpeed, neutralFlightSpeed, maxFlightSpeed,     maxPitchSpeed,
          maxYawSpeed,    maxRollSpeed,       flightSpeedDamping, flightRotationDamping};
}

void FighterSimpleFlightSystem::setEnvelope(const FlightEnvelope& e) {
  minFlightSpeed = e.minSpeed;
  neutralFlightSpeed = e.neutralSpeed;
  maxFlightSpeed = e.maxSpeed;
  maxPitchSpeed = e.pitchRate;
  maxYawSpeed = e.yawRate;
  maxRollSpeed = e.rollRate;
  flightSpeedDamping = e.speedStep;
  flightRotationDamping = e.rotationDamping;
}

void FighterSimpleFlightSystem::fixedUpdate() {
  FlightMotionControl(m_EngineInput, m_YawInput, m_PitchInput, m_RollInput);
}

void FighterSimpleFlightSystem::FlightSystemInterface(float engineInput, float yawInput, float pitchInput,
                                                      float rollInput) {
  m_EngineInput = engineInput;
  m_YawInput = yawInput;
  m_PitchInput = pitchInput;
  m_RollInput = rollInput;
}

void FighterSimpleFlightSystem::FlightMotionControl(float engineInput, float yawInput, float pitchInput,
                                                    float rollInput) {
  eng::Rigidbody* body = m_RigidBody.get();
  if (!body) return;
  const float dt = world().time().deltaTime;

  // 1. Speed: a fixed change per physics step, not per second. The plane settles back to
  //    cruising speed from above twice as slowly as it accelerates to it.
  float target = neutralFlightSpeed;
  float step = flightSpeedDamping;
  if (engineInput > 0)
    target = maxFlightSpeed;
  else if (engineInput < 0)
    target = minFlightSpeed;
  else if (m_CurrentFlightSpeed >= neutralFlightSpeed)
    step = flightSpeedDamping * 0.5f;
  m_CurrentFlightSpeed = eng::math::moveTowards(m_CurrentFlightSpeed, target, step);

  // 2.-4. Angles for this step.
  m_CurrentYawSpeed = turnPerStep(m_CurrentYawSpeed, maxYawSpeed, yawInput, dt);
  m_CurrentPitchSpeed = turnPerStep(m_CurrentPitchSpeed, maxPitchSpeed, pitchInput, dt);
  m_CurrentRollSpeed = turnPerStep(m_CurrentRollSpeed, maxRollSpeed, rollInput, dt);

  // 5.-6. Roll, then pitch, then yaw about fixed axes, applied in the plane's own frame.
  const eng::Quat stepRotation = eng::math::euler(m_CurrentPitchSpeed, m_CurrentYawSpeed, m_CurrentRollSpeed);
  m_TargetRotation = glm::normalize(m_TargetRotation * stepRotation);

  // 7. The body chases the target orientation.
  const eng::Quat q = eng::math::slerp(body->rotation(), m_TargetRotation, flightRotationDamping * dt);
  body->setRotation(q);

  // 8. Exactly along the nose, overwritten every step so nothing else can push the plane.
  body->setLinearVelocity(q * eng::math::forward() * (m_CurrentFlightSpeed * KMPH_To_MPS));

  // 9. No gravity: the plane loses height only by pointing its nose down.
  body->setUseGravity(false);
}

void FighterSimpleFlightSystem::onCollisionEnter(const eng::Collision&) { resetMotionAfterContact(); }
void FighterSimpleFlightSystem::onCollisionExit(const eng::Collision&) { resetMotionAfterContact(); }

// A collision neither slows the plane nor leaves it spinning; its damage is dealt elsewhere.
void FighterSimpleFlightSystem::resetMotionAfterContact() {
  eng::Rigidbody* body = m_RigidBody.get();
  if (!body) return;
  body->setLinearVelocity(transform().forward() * (m_CurrentFlightSpeed * KMPH_To_MPS));
  body->setAngularVelocity(eng::Vec3(0.0f));
}

}  // namespace Korvane::FighterGame
