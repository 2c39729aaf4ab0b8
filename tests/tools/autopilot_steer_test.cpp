// The autopilot's steering works out only the side of the roll blend that carries weight: its
// inputs are the same bits as those of the whole blend worked out, over turns small, in
// between and large, with and without a preferred canopy side.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "tools/autopilot/steering.h"

namespace {
namespace m = eng::math;
using tools::pilot::FlightEnvelope;
using tools::pilot::Inputs;

float live(float v) {
  v = std::clamp(v, -1.0f, 1.0f);
  if (std::fabs(v) < 1e-4f) return v < 0.0f ? -1e-4f : 1e-4f;
  return v;
}

// The whole blend, both sides always worked out.
Inputs plainSteer(const eng::Quat& rotation, const eng::Vec3& want, const eng::Vec3& preferredUp,
                  const FlightEnvelope& envelope) {
  Inputs in;
  const eng::Quat inv = glm::inverse(rotation);
  const eng::Vec3 l = inv * want;
  const float error = m::angle(l, {0, 0, 1});
  const float across = std::hypot(l.x, l.y);
  float yaw = 0, pitch = 0;
  if (across > 1e-6f) {
    const float rate = 4.0f * error;
    yaw = rate * (l.x / across) / envelope.yawRate;
    pitch = -rate * (l.y / across) / envelope.pitchRate;
    const float over = std::max({1.0f, std::fabs(yaw), std::fabs(pitch)});
    yaw /= over;
    pitch /= over;
  }
  float bankError = 0;
  if (across > 1e-6f) {
    float phi = std::atan2(l.x, l.y) * m::kRad2Deg;
    if (phi > 105.0f)
      phi -= 180.0f;
    else if (phi < -105.0f)
      phi += 180.0f;
    bankError = phi;
  }
  const float t = m::clamp01((error - 4.0f) / (8.0f - 4.0f));
  const float forTurn = t * t * (3.0f - 2.0f * t);
  float preferred = 0;
  const eng::Vec3 pu = inv * preferredUp;
  if (glm::length(eng::Vec3(pu.x, pu.y, 0)) > 1e-3f) preferred = std::atan2(pu.x, pu.y) * m::kRad2Deg;
  const float rollError = forTurn * bankError + (1.0f - forTurn) * preferred;
  const float roll = -4.0f * rollError / envelope.rollRate;
  in.yaw = live(yaw);
  in.pitch = live(pitch);
  in.roll = live(roll);
  return in;
}

TEST(AutopilotSteer, WeightedSideOnlyGivesThePlainBlendsInputs) {
  const FlightEnvelope envelope{};
  const std::vector<eng::Quat> rotations = {
      eng::Quat(1, 0, 0, 0), glm::angleAxis(0.7f, eng::Vec3(0, 1, 0)), glm::angleAxis(-1.3f, eng::Vec3(0, 0, 1)),
      glm::normalize(eng::Quat(0.9f, 0.2f, -0.3f, 0.1f)), glm::angleAxis(3.0f, eng::Vec3(1, 0, 0))};
  // Errors below the bank blend (4 degrees), within it, at its ends and beyond; straight ahead,
  // straight behind, straight above and below the canopy.
  std::vector<eng::Vec3> turns;
  for (float deg : {0.0f, 0.5f, 3.99f, 4.0f, 5.0f, 6.0f, 7.99f, 8.0f, 8.01f, 30.0f, 100.0f, 179.0f})
    for (float dir : {0.0f, 45.0f, 90.0f, 170.0f, -120.0f}) turns.push_back({deg, dir, 0});
  const std::vector<eng::Vec3> ups = {eng::Vec3(0.0f), eng::Vec3(0, 1, 0), eng::Vec3(1, 0, 0),
                                      eng::Vec3(-0.3f, 0.9f, 0.1f), eng::Vec3(0, 0, 1)};
  int weighted = 0, blended = 0, preferredOnly = 0;
  for (const eng::Quat& q : rotations)
    for (const eng::Vec3& turn : turns)
      for (const eng::Vec3& up : ups) {
        // `turn`: degrees off the nose and the direction round it, in the plane's own frame.
        const float a = turn.x * m::kDeg2Rad, d = turn.y * m::kDeg2Rad;
        const eng::Vec3 local{std::sin(a) * std::sin(d), std::sin(a) * std::cos(d), std::cos(a)};
        const eng::Vec3 want = q * local;
        const eng::Vec3 worldUp = q * up;
        const Inputs fast = tools::pilot::steer(q, want, worldUp, envelope);
        const Inputs plain = plainSteer(q, want, worldUp, envelope);
        SCOPED_TRACE(testing::Message() << "turn " << turn.x << " round " << turn.y << " up " << up.x << "," << up.y
                                        << "," << up.z);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.yaw), std::bit_cast<std::uint32_t>(plain.yaw));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.pitch), std::bit_cast<std::uint32_t>(plain.pitch));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.roll), std::bit_cast<std::uint32_t>(plain.roll));
        const float error = m::angle(glm::inverse(q) * want, {0, 0, 1});
        weighted += error >= 8.0f;
        blended += error > 4.0f && error < 8.0f;
        preferredOnly += error <= 4.0f;
      }
  // Every part of the blend was flown through.
  EXPECT_GT(weighted, 0);
  EXPECT_GT(blended, 0);
  EXPECT_GT(preferredOnly, 0);
}

}  // namespace
