// The arcade flight model: speed ramps per physics step, turn angles per step and their decay,
// the step applied in the plane's own frame, velocity along the nose, no gravity, contacts.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "src/flight/fighter_simple_flight_system.h"

using Korvane::FighterGame::FighterSimpleFlightSystem;

namespace {

constexpr float kStep = eng::Time::kFixedDeltaTime;  // one tick of this length = one physics step

class FlightModelTest : public ::testing::Test {
 protected:
  void SetUp() override { make({0, 100, 0}, eng::Quat(1, 0, 0, 0)); }
  void make(eng::Vec3 pos, eng::Quat rot) {
    world.beginBatch();
    plane = world.createObject("plane");
    plane->transform().setPositionAndRotation(pos, rot);
    body = plane->addComponent<eng::Rigidbody>();
    plane->addComponent<eng::SphereCollider>()->setRadius(1.0f);
    flight = plane->addComponent<FighterSimpleFlightSystem>();
    world.endBatch();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.tick(kStep);
  }
  void hold(float e, float y, float p, float r) { flight->FlightSystemInterface(e, y, p, r); }

  eng::World world;
  eng::GameObject* plane = nullptr;
  eng::Rigidbody* body = nullptr;
  FighterSimpleFlightSystem* flight = nullptr;
};

void expectNear(const eng::Vec3& a, const eng::Vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(FlightModelTest, StartsAtNeutralSpeedFlyingAlongItsNoseWithoutGravity) {
  world.destroy(plane);
  make({10, 50, 0}, eng::math::euler(0, 90, 0));  // nose along world +x
  EXPECT_EQ(flight->m_CurrentFlightSpeed, 500.0f);
  EXPECT_EQ(flight->m_RigidBody.get(), body);
  steps(200);
  EXPECT_FALSE(body->useGravity());
  const float mps = 500.0f * 0.2777778f;
  expectNear(body->linearVelocity(), {mps, 0, 0}, 1e-3f);
  // Four seconds at 138.9 m/s along x; the height has not moved at all.
  expectNear(plane->transform().position(), {10 + mps * 4.0f, 50, 0}, 0.05f);
}

struct Ramp {
  float input;
  float from;
  float to;
  int steps;
};

class SpeedRampTest : public FlightModelTest, public ::testing::WithParamInterface<Ramp> {};

TEST_P(SpeedRampTest, ReachesItsTargetInExactlyTheGivenNumberOfSteps) {
  const Ramp r = GetParam();
  flight->m_CurrentFlightSpeed = r.from;
  hold(r.input, 0, 0, 0);
  steps(r.steps - 1);
  EXPECT_NE(flight->m_CurrentFlightSpeed, r.to);
  steps(1);
  EXPECT_EQ(flight->m_CurrentFlightSpeed, r.to);
  steps(50);
  EXPECT_EQ(flight->m_CurrentFlightSpeed, r.to);  // and stays there
}

INSTANTIATE_TEST_SUITE_P(Ramps, SpeedRampTest,
                         ::testing::Values(Ramp{1, 500, 1000, 500},      // full throttle: 1 km/h a step
                                           Ramp{-1, 500, 200, 300},      // full brake
                                           Ramp{0, 1000, 500, 1000},     // released from above: half as fast
                                           Ramp{0, 200, 500, 300},       // released from below: full rate
                                           Ramp{0.01f, 500, 1000, 500},  // only the throttle's sign counts
                                           Ramp{-0.01f, 500, 200, 300}));

TEST_F(FlightModelTest, FullYawTurnsSixTenthsOfADegreeAStepAndDiesAwayWhenReleased) {
  hold(0, 1, 0, 0);
  steps(1);
  EXPECT_NEAR(flight->m_CurrentYawSpeed, 0.6f, 1e-6f);
  steps(3);
  EXPECT_NEAR(flight->m_CurrentYawSpeed, 0.6f, 1e-6f);  // held: the full rate at once, every step
  hold(0, 0, 0, 0);
  steps(1);
  EXPECT_NEAR(flight->m_CurrentYawSpeed, 0.588f, 1e-6f);
  steps(1);
  EXPECT_NEAR(flight->m_CurrentYawSpeed, 0.57624f, 1e-6f);
}

TEST_F(FlightModelTest, ZeroInputDecaysTheTurnWhileATinyInputReplacesItAtOnce) {
  hold(0, 1, 1, 1);
  steps(1);
  hold(0, 0, 1e-6f, 0);
  steps(1);
  EXPECT_NEAR(flight->m_CurrentYawSpeed, 0.588f, 1e-6f);                   // decays from 0.6
  EXPECT_NEAR(flight->m_CurrentRollSpeed, 2.0f * 0.98f, 1e-5f);            // 100 deg/s, decaying
  EXPECT_NEAR(flight->m_CurrentPitchSpeed, 70.0f * 1e-6f * 0.02f, 1e-9f);  // tiny, at once
}

TEST_F(FlightModelTest, TurnsAreAppliedInThePlanesOwnFrameAndTheBodyChasesTheTarget) {
  world.destroy(plane);
  make({0, 100, 0}, eng::math::euler(0, 90, 0));  // nose along world +x
  hold(0, 0, 1, 0);                               // nose down in the plane's frame
  steps(1);
  const float a = 70.0f * 0.02f;
  const eng::Vec3 targetNose = flight->m_TargetRotation * eng::math::forward();
  expectNear(targetNose, {std::cos(a * eng::math::kDeg2Rad), -std::sin(a * eng::math::kDeg2Rad), 0}, 1e-5f);
  // The body closes a fifth of the gap per 0.02 s step (10 per second).
  EXPECT_NEAR(eng::math::angle(plane->transform().forward(), {1, 0, 0}), a * 0.2f, 1e-3f);
  // ... and the velocity follows the body's nose, not the target's.
  expectNear(glm::normalize(body->linearVelocity()), plane->transform().forward(), 1e-5f);
}

TEST_F(FlightModelTest, RollThenPitchThenYawMakesOneStepRotation) {
  hold(0, 1, 1, 1);
  steps(1);
  // Applied to the nose: roll leaves it, pitch lowers it, yaw turns it right.
  const eng::Vec3 nose = flight->m_TargetRotation * eng::math::forward();
  const float x = 1.4f * eng::math::kDeg2Rad, y = 0.6f * eng::math::kDeg2Rad;
  expectNear(nose, {std::cos(x) * std::sin(y), -std::sin(x), std::cos(x) * std::cos(y)}, 1e-6f);
  // The right wing: roll raises it first, then yaw swings it.
  const eng::Vec3 wing = flight->m_TargetRotation * eng::math::right();
  EXPECT_GT(wing.y, 0.0f);
}

TEST_F(FlightModelTest, ContactBeginAndEndLeaveThePlaneFlyingAlongItsNoseWithoutSpin) {
  flight->m_CurrentFlightSpeed = 640;
  plane->transform().setRotation(eng::math::euler(10, 20, 30));
  body->setLinearVelocity({0, -50, 3});
  body->setAngularVelocity({1, 2, 3});
  const eng::Vec3 along = plane->transform().forward() * (640 * 0.2777778f);
  flight->onCollisionEnter(eng::Collision{});
  expectNear(body->linearVelocity(), along, 1e-3f);
  expectNear(body->angularVelocity(), {0, 0, 0}, 0);
  body->setAngularVelocity({0, 5, 0});
  flight->onCollisionExit(eng::Collision{});
  expectNear(body->angularVelocity(), {0, 0, 0}, 0);
}

TEST_F(FlightModelTest, HittingAWallDoesNotSlowThePlaneOrSetItSpinning) {
  auto* wall = world.createObject("wall");
  wall->transform().setPosition({0.8f, 100, 12});  // off-centre: a glancing blow would spin it
  wall->addComponent<eng::BoxCollider>()->setSize({2, 20, 1});
  int contacts = 0;
  struct Probe : eng::Component {
    int* n = nullptr;
    void onCollisionEnter(const eng::Collision&) override { ++*n; }
  };
  plane->addComponent<Probe>()->n = &contacts;
  for (int i = 0; i < 10 && contacts == 0; ++i) steps(1);
  ASSERT_EQ(contacts, 1);
  EXPECT_NEAR(glm::length(body->linearVelocity()), 500 * 0.2777778f, 1e-2f);
  expectNear(glm::normalize(body->linearVelocity()), plane->transform().forward(), 1e-4f);
  expectNear(body->angularVelocity(), {0, 0, 0}, 0);
}

}  // namespace
