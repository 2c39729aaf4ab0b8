#include "tools/autopilot/steering.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace tools::pilot {
namespace {
namespace m = eng::math;

// Degrees per second of turn asked for per degree of error: the commanded orientation closes a
// gap with a time constant of a quarter second, slow enough for the frame-late inputs and the
// body's lag, fast enough to hold a ring's axis at full speed.
constexpr float kTurnGain = 4.0f;
constexpr float kRollGain = 4.0f;
// Below this error the wings are free for the preferred roll; above twice it the roll serves
// the turn alone.
constexpr float kBankFrom = 4.0f;

// Never exactly zero: zero lets the last turn rate fade out over a second instead of stopping.
float live(float v) {
  v = std::clamp(v, -1.0f, 1.0f);
  if (std::fabs(v) < 1e-4f) return v < 0.0f ? -1e-4f : 1e-4f;
  return v;
}

float smoothstep(float a, float b, float x) {
  const float t = m::clamp01((x - a) / (b - a));
  return t * t * (3.0f - 2.0f * t);
}

// Signed angle from the canopy (local +y) to the direction (x, y) in the plane's cross
// section, degrees, positive towards the right wing.
float fromCanopy(float x, float y) { return std::atan2(x, y) * m::kRad2Deg; }

}  // namespace

float planningRate(const FlightEnvelope& e) { return e.pitchRate * 0.8f; }

float turnRadius(const FlightEnvelope& e, float kmh) { return kmh / m::kMpsToKmh / (planningRate(e) * m::kDeg2Rad); }

float speedForRadius(const FlightEnvelope& e, float metres) {
  return metres * planningRate(e) * m::kDeg2Rad * m::kMpsToKmh;
}

float acceleration(const FlightEnvelope& e) { return e.speedStep / eng::Time::kFixedDeltaTime; }

Inputs steer(const eng::Quat& rotation, const eng::Vec3& want, const eng::Vec3& preferredUp,
             const FlightEnvelope& envelope) {
  Inputs in;
  const eng::Quat inv = glm::inverse(rotation);
  const eng::Vec3 l = inv * want;
  const float error = m::angle(l, {0, 0, 1});
  const float across = std::hypot(l.x, l.y);

  // Turn: the nose moves towards `want` at a rate growing with the error, split into pitch and
  // yaw in the plane's frame; when yaw (the slow axis) saturates both shrink together so the
  // nose still moves straight at the aim.
  float yaw = 0, pitch = 0;
  if (across > 1e-6f) {
    const float rate = kTurnGain * error;  // degrees per second
    yaw = rate * (l.x / across) / envelope.yawRate;
    pitch = -rate * (l.y / across) / envelope.pitchRate;  // aim above the canopy: nose up (-)
    const float over = std::max({1.0f, std::fabs(yaw), std::fabs(pitch)});
    yaw /= over;
    pitch /= over;
  }

  // Roll: for a big turn, put the aim straight above or below the canopy (whichever is less
  // roll; pushing turns as fast as pulling here); for a small one, roll the canopy towards the
  // preferred side.
  // The side that carries no weight in the blend is not worked out: its zero changes at most
  // the sign of a zero roll error, which the roll input never shows (live()).
  const float forTurn = smoothstep(kBankFrom, 2.0f * kBankFrom, error);
  float bankError = 0;  // degrees to roll, positive to the right (right wing down)
  if (across > 1e-6f && forTurn > 0.0f) {
    float phi = fromCanopy(l.x, l.y);
    if (phi > 105.0f)
      phi -= 180.0f;
    else if (phi < -105.0f)
      phi += 180.0f;
    bankError = phi;
  }
  float preferred = 0;
  if (forTurn < 1.0f) {
    const eng::Vec3 pu = inv * preferredUp;
    if (glm::length(eng::Vec3(pu.x, pu.y, 0)) > 1e-3f) preferred = fromCanopy(pu.x, pu.y);
  }
  const float rollError = forTurn * bankError + (1.0f - forTurn) * preferred;
  const float roll = -kRollGain * rollError / envelope.rollRate;  // roll right: right wing down (-)

  in.yaw = live(yaw);
  in.pitch = live(pitch);
  in.roll = live(roll);
  return in;
}

float throttleFor(float targetKmh, float kmh, const FlightEnvelope& envelope) {
  const float target = std::clamp(targetKmh, envelope.minSpeed, envelope.maxSpeed);
  // Exactly 0 settles on the neutral speed by itself; anywhere else full power or full brake,
  // which changes the speed by one step's worth, so it dithers within a step of the target.
  if (std::fabs(target - envelope.neutralSpeed) < envelope.speedStep &&
      std::fabs(kmh - envelope.neutralSpeed) < 2.0f * envelope.speedStep)
    return 0.0f;
  return target >= kmh ? 1.0f : -1.0f;
}

float distanceBefore(const eng::Vec3& position, const eng::Vec3& gate, const eng::Vec3& axis) {
  return glm::dot(gate - position, axis);
}

float offAxis(const eng::Vec3& position, const eng::Vec3& gate, const eng::Vec3& axis) {
  const eng::Vec3 rel = position - gate;
  return glm::length(rel - axis * glm::dot(rel, axis));
}

eng::Vec3 approachDirection(const eng::Vec3& position, const eng::Vec3& gate, const eng::Vec3& axis, float minLead) {
  const eng::Vec3 rel = position - gate;
  const float s = glm::dot(rel, axis);   // negative before the gate
  const eng::Vec3 off = rel - axis * s;  // from the axis to the plane
  const float lead = std::max(minLead, -0.5f * s);
  return m::normalize(axis * lead - off);
}

eng::Vec3 climbAtLeast(const eng::Vec3& want, float minClimbDeg) {
  const float climb = std::asin(std::clamp(want.y, -1.0f, 1.0f)) * m::kRad2Deg;
  if (climb >= minClimbDeg) return want;
  eng::Vec3 flat{want.x, 0, want.z};
  const float len = glm::length(flat);
  flat = len > 1e-5f ? flat / len : eng::Vec3(0, 0, 1);
  const float a = std::clamp(minClimbDeg, -89.0f, 89.0f) * m::kDeg2Rad;
  return flat * std::cos(a) + eng::Vec3(0, std::sin(a), 0);
}

}  // namespace tools::pilot
