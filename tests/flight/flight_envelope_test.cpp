// Every reader of a plane's flight envelope sees the same figures: the plane built for an index
// flies by that index's envelope, the courses are laid out with the design plane's cruise and
// yaw rate, and no plane is less able than the design plane to fly them.
#include "src/flight/flight_envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "content/levels/course.h"
#include "content/planes/planes.h"
#include "engine/core/world.h"
#include "src/data/static_data.h"
#include "src/flight/fighter_center_control_system.h"
#include "src/flight/fighter_simple_flight_system.h"

using Korvane::FighterGame::FighterCenterControlSystem;
using Korvane::FighterGame::FighterSimpleFlightSystem;
using Korvane::FighterGame::FlightEnvelope;
using Korvane::FighterGame::flightEnvelope;
using Korvane::FighterGame::flightEnvelopeCount;

namespace Korvane::FighterGame {
void PrintTo(const FlightEnvelope& e, std::ostream* os) {
  *os << "{speeds " << e.minSpeed << " " << e.neutralSpeed << " " << e.maxSpeed << ", rates " << e.pitchRate << " "
      << e.yawRate << " " << e.rollRate << ", step " << e.speedStep << ", damping " << e.rotationDamping << "}";
}
}  // namespace Korvane::FighterGame

namespace {

constexpr float kStep = eng::Time::kFixedDeltaTime;

TEST(FlightEnvelopes, OnePerPlaneOfThePlaneTable) {
  EXPECT_EQ(flightEnvelopeCount(), content::planeCount());
  EXPECT_EQ(static_cast<size_t>(flightEnvelopeCount()), StaticData::kVehiclePrices.size());
  // Out-of-range indices read the nearest plane, as makePlane builds it.
  EXPECT_EQ(&flightEnvelope(-1), &flightEnvelope(0));
  EXPECT_EQ(&flightEnvelope(99), &flightEnvelope(flightEnvelopeCount() - 1));
  // The flight model's own defaults are an envelope's.
  eng::World w;
  auto* bare = w.createObject("bare")->addComponent<FighterSimpleFlightSystem>();
  EXPECT_EQ(bare->envelope(), FlightEnvelope{});
}

class PlaneEnvelopeTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    plane = content::makePlane(world, GetParam());
    flight = plane->getComponent<FighterSimpleFlightSystem>();
    ASSERT_NE(flight, nullptr);
    // The hub would copy the (idle) input providers into the model every frame; these steps
    // hold their own inputs.
    plane->getComponent<FighterCenterControlSystem>()->setEnabled(false);
  }
  void steps(int n, float e, float y, float p, float r) {
    flight->FlightSystemInterface(e, y, p, r);
    for (int i = 0; i < n; ++i) world.tick(kStep);
  }

  eng::World world;
  eng::GameObject* plane = nullptr;
  FighterSimpleFlightSystem* flight = nullptr;
};

TEST_P(PlaneEnvelopeTest, TheBuiltPlaneIsTunedFromItsEnvelopeAndFliesByIt) {
  const FlightEnvelope& e = flightEnvelope(GetParam());
  EXPECT_EQ(flight->envelope(), e);
  EXPECT_EQ(flight->m_CurrentFlightSpeed, e.neutralSpeed);  // woke with the envelope already set

  // Full throttle and full stick on every axis: the speed climbs by the envelope's step per
  // physics step, each axis turns its rate's angle per step.
  steps(40, 1, 1, 1, 1);
  EXPECT_NEAR(flight->m_CurrentFlightSpeed, std::min(e.neutralSpeed + 40 * e.speedStep, e.maxSpeed), 1e-3f);
  EXPECT_NEAR(flight->m_CurrentYawSpeed, e.yawRate * kStep, 1e-5f);
  EXPECT_NEAR(flight->m_CurrentPitchSpeed, e.pitchRate * kStep, 1e-5f);
  EXPECT_NEAR(flight->m_CurrentRollSpeed, e.rollRate * kStep, 1e-5f);
  // Held on, the throttle stops at top speed; held off, at the lowest.
  const int toTop = static_cast<int>(std::ceil((e.maxSpeed - e.neutralSpeed) / e.speedStep));
  steps(toTop, 1, 0, 0, 0);
  EXPECT_EQ(flight->m_CurrentFlightSpeed, e.maxSpeed);
  const int toBottom = static_cast<int>(std::ceil((e.maxSpeed - e.minSpeed) / e.speedStep)) + 1;
  steps(toBottom, -1, 0, 0, 0);
  EXPECT_EQ(flight->m_CurrentFlightSpeed, e.minSpeed);
}

TEST_P(PlaneEnvelopeTest, NoPlaneIsLessAbleThanTheCourseDesignPlane) {
  // The courses are laid out for the design plane; a plane that cruises at least as fast on a
  // turning circle no wider flies every course's ideal line at least as well.
  const FlightEnvelope& design = content::levels::designEnvelope();
  const FlightEnvelope& e = flightEnvelope(GetParam());
  EXPECT_GE(e.neutralSpeed, design.neutralSpeed);
  EXPECT_LE(e.cruiseYawRadius(), design.cruiseYawRadius() * 1.0001f);
}

INSTANTIATE_TEST_SUITE_P(Planes, PlaneEnvelopeTest, ::testing::Range(0, 5));

// Radius of the circle through three points on the ground (infinite when they are in line).
float groundCircumradius(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c) {
  const float ab = std::hypot(b.x - a.x, b.z - a.z), bc = std::hypot(c.x - b.x, c.z - b.z),
              ca = std::hypot(a.x - c.x, a.z - c.z);
  const float cross = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
  return cross < 1e-6f ? 1e9f : ab * bc * ca / (2.0f * cross);
}

class CourseEnvelopeTest : public ::testing::TestWithParam<int> {};

TEST_P(CourseEnvelopeTest, TheIdealLineTurnsExactlyAsTightlyAsTheDesignPlaneCan) {
  // Measured on the line itself: its tightest curve is the design plane's turning circle at
  // cruise with full yaw, and no stretch of it is tighter.
  using namespace content::levels;
  const float step = 20.0f;
  const std::vector<eng::Vec3> line = idealLine(course(GetParam()), step);
  float tightest = 1e9f;
  for (size_t i = 2; i < line.size(); ++i) {
    const eng::Vec3 &a = line[i - 2], &b = line[i - 1], &c = line[i];
    // Only evenly spaced samples: a gate's own point breaks the spacing.
    if (std::hypot(b.x - a.x, b.z - a.z) < step || std::hypot(c.x - b.x, c.z - b.z) < step) continue;
    tightest = std::min(tightest, groundCircumradius(a, b, c));
  }
  const float radius = designEnvelope().cruiseYawRadius();
  EXPECT_NEAR(tightest, radius, 0.02f * radius) << "level " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Levels, CourseEnvelopeTest, ::testing::Range(2, 11));

}  // namespace
