// The plane's engine and flight effects on a plane built from the game's content: the
// afterburner and the smoke against health, the vapour trails against height and speed, the
// landing gear against height.
#include <gtest/gtest.h>

#include "content/planes/planes.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "src/flight/fighter_simple_flight_system.h"
#include "src/flight/plane_effects.h"
#include "src/level/vehicle_controller.h"
#include "src/level/vehicle_health.h"

namespace {

using namespace Korvane::FighterGame;
// Checks that a built plane's effects follow the state they react to. The fixture builds plane 0,
// switches its flight model off and keeps pointers to four effect components; a case then sets
// health, or height and speed, ticks the world and reads what the effects wrote to their particle
// systems, trail or animator. The effects react only during a tick, so each change needs one
// before it can be read. The last test stands apart: it ticks nothing and checks the content of
// every plane.
constexpr float kStep = eng::Time::kFixedDeltaTime;

// Each case gets a new fixture, so a burner put out or a gear folded in one case cannot leak into
// the next. The raw pointers refer to objects made in this world and must not be used after it is
// gone.
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plane = content::makePlane(world, 0);
    // The fixture adds the health and the controller itself and links them, so the value a case
    // writes to health->health is the one the controller refers to.
    health = plane->addComponent<VehicleHealth>();
    auto* vc = plane->addComponent<VehicleController>();
    vc->vehicleHealth = health;
    // The flight model would overwrite the body's velocity: the cases set it themselves.
    plane->getComponent<FighterSimpleFlightSystem>()->setEnabled(false);
    // One tick runs before any case changes something, so the cases start from effects that have
    // already been updated once.
    world.tick(kStep);
    afterburner = find("Effects/AfterburnerL")->getComponent<Afterburner>();
    smoke = find("Effects/Smoke")->getComponent<PlaneSmoke>();
    trails = find("Effects/TrailR")->getComponent<Trails>();
    gear = find("Effects/Gear")->getComponent<FLandingGear>();
    // A fatal failure here makes the framework skip the test body, so no case goes on with a
    // missing component.
    ASSERT_TRUE(afterburner && smoke && trails && gear);
  }
  eng::GameObject* find(const char* path) {
    eng::Transform* t = plane->transform().find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // Puts the plane at a height with a forward speed along world z, then runs one step so the
  // effects see both. It can be called repeatedly within a case, since position and velocity are
  // set afresh each time.
  void at(float height, float speed) {
    plane->transform().setPosition({0, height, 0});
    auto* body = plane->getComponent<eng::Rigidbody>();
    // The speed has to come from a dynamic body's velocity, so the body is made non-kinematic
    // before the velocity is set.
    body->setKinematic(false);
    body->setLinearVelocity({0, 0, speed});
    world.tick(kStep);
    // A dynamic body keeps its velocity and moves a little: put it back for the next look.
    plane->transform().setPosition({0, height, 0});
  }

  eng::World world;
  eng::GameObject* plane = nullptr;
  VehicleHealth* health = nullptr;
  Afterburner* afterburner = nullptr;
  PlaneSmoke* smoke = nullptr;
  Trails* trails = nullptr;
  FLandingGear* gear = nullptr;
};

struct HealthCase {
  const char* name;
  int health;
  // Whether the burner's object is still active after the tick; at 50 it is, at 49 it is not.
  bool burnerOn;
  float burnerFactor;              // the afterburner's interpolation factor (lifetime, size, colour)
  float smokeLifetime, smokeSize;  // fractions of the authored values
};

class HealthEffects : public EffectsTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthEffects, AfterburnerAndSmokeFollowHealth) {
  const HealthCase& c = GetParam();
  // The authored values are read from the components rather than written here, so the expectations
  // hold when the content is retuned.
  const float L0 = afterburner->m_OriginalLifetime, S0 = afterburner->m_OriginalStartSize;
  const eng::Color C0 = afterburner->m_OriginalStartColor;
  const float sL0 = smoke->m_OriginalLifetime, sS0 = smoke->m_OriginalStartSize;
  // With an authored lifetime of zero every fraction of it would be zero too, and the checks below
  // would pass for any factor.
  ASSERT_GT(L0, 0.0f);
  ASSERT_GT(sL0, 0.0f);
  health->health = c.health;
  world.tick(kStep);
  EXPECT_EQ(afterburner->gameObject().activeSelf(), c.burnerOn);
  // A burner that is out has no particle values worth comparing, so the factor of 0 in those rows
  // is never read.
  if (c.burnerOn) {
    const auto& m = afterburner->m_System->main();
    const float a = c.burnerFactor;
    EXPECT_NEAR(m.startLifetime, L0 * a, 1e-5f);
    // The size never shrinks to nothing: it runs from 0.3 of the authored size up to all of it. At
    // health 50 the factor is 0.5, giving 0.3 + 0.35 = 0.65.
    EXPECT_NEAR(m.startSize, S0 * (0.3f + 0.7f * a), 1e-5f);
    const eng::Color mc = afterburner->minColour;
    // The colour is blended from minColour at factor 0 to the authored colour at factor 1; red and
    // alpha stand for the four channels.
    EXPECT_NEAR(m.startColor.r, mc.r + (C0.r - mc.r) * a, 1e-5f);
    EXPECT_NEAR(m.startColor.a, mc.a + (C0.a - mc.a) * a, 1e-5f);
  }
  // The smoke is checked in every row, including those where the burner is out.
  const auto& s = smoke->m_System->main();
  EXPECT_NEAR(s.startLifetime, sL0 * c.smokeLifetime, 1e-5f);
  EXPECT_NEAR(s.startSize, sS0 * c.smokeSize, 1e-5f);
}

// The smoke's lifetime fraction is the distance of health from 100, as a share of 100 and at most
// 1, and its size fraction is 0.5 more. Health 49 gives 0.51 and 1.01; -15 is held at 1.0 and 1.5;
// 130 gives 0.3 and 0.8, while the burner's factor stays at 1.
INSTANTIATE_TEST_SUITE_P(Health, HealthEffects,
                         ::testing::Values(HealthCase{"Full", 100, true, 1.0f, 0.0f, 0.5f},
                                           HealthCase{"Half", 50, true, 0.5f, 0.5f, 1.0f},
                                           HealthCase{"JustBelowHalf", 49, false, 0, 0.51f, 1.01f},
                                           HealthCase{"Negative", -15, false, 0, 1.0f, 1.5f},
                                           HealthCase{"AboveFull", 130, true, 1.0f, 0.3f, 0.8f}),
                         [](const auto& i) { return std::string(i.param.name); });

// Going out is one-way: 40 is under the limit of 50 and deactivates the object, and a later tick
// at full health does not activate it again.
TEST_F(EffectsTest, AnAfterburnerOutStaysOutWhenHealthComesBack) {
  health->health = 40;
  world.tick(kStep);
  ASSERT_FALSE(afterburner->gameObject().activeSelf());
  health->health = 100;
  world.tick(kStep);
  EXPECT_FALSE(afterburner->gameObject().activeSelf());
}

struct TrailCase {
  const char* name;
  float height, speed;
  bool emits;
};

class TrailEffects : public EffectsTest, public ::testing::WithParamInterface<TrailCase> {};

TEST_P(TrailEffects, EmitOnlyHighAndFast) {
  at(GetParam().height, GetParam().speed);
  EXPECT_EQ(trails->trail->emitting, GetParam().emits);
}

INSTANTIATE_TEST_SUITE_P(HeightAndSpeed, TrailEffects,
                         ::testing::Values(TrailCase{"HighAndFast", 25, 80, true}, TrailCase{"Low", 15, 80, false},
                                           TrailCase{"LowAndVeryFast", 15, 400, false},
                                           TrailCase{"HighButSlow", 25, 70, false},
                                           TrailCase{"AtBothLimits", 20, 75.5f, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// Unlike the afterburner, the trail has no memory: the same component goes on, off and on again as
// the height crosses the limit at constant speed.
TEST_F(EffectsTest, TrailsStopAndStartWithTheConditions) {
  at(200, 140);
  EXPECT_TRUE(trails->trail->emitting);
  at(10, 140);
  EXPECT_FALSE(trails->trail->emitting);
  at(200, 140);
  EXPECT_TRUE(trails->trail->emitting);
}

struct GearCase {
  const char* name;
  float gearHeight;  // world height of the gear object
  bool inAir;
};

class GearEffects : public EffectsTest, public ::testing::WithParamInterface<GearCase> {};

TEST_P(GearEffects, GearOutBelowThirtyMetres) {
  // The gear hangs below the plane's centre: place the plane so the gear is at the height.
  const float offset = gear->transform().position().y - plane->transform().position().y;
  // If the gear sits 1 below the centre, the offset is -1 and a wanted height of 30 puts the plane
  // at 31.
  plane->transform().setPosition({0, GetParam().gearHeight - offset, 0});
  // A kinematic body is not moved by velocity or gravity, so the height holds through all the
  // ticks below.
  plane->getComponent<eng::Rigidbody>()->setKinematic(true);
  world.tick(kStep);
  ASSERT_NEAR(gear->transform().position().y, GetParam().gearHeight, 1e-3f);
  eng::Animator* a = gear->animator.get();
  // The two flags are opposites and are set within one tick; the state name is checked later
  // because the animation needs time to get there.
  EXPECT_EQ(a->getBool("InAir"), GetParam().inAir);
  EXPECT_EQ(a->getBool("GearOut"), !GetParam().inAir);
  // A hundred steps of 0.02 s give the animator two seconds.
  for (int i = 0; i < 100; ++i) world.tick(kStep);  // the legs fold or unfold
  EXPECT_EQ(a->currentStateName(), GetParam().inAir ? "Gear Up" : "Gear Out");
}

// Thirty itself counts as in the air, while 29.9 brings the gear out.
INSTANTIATE_TEST_SUITE_P(Heights, GearEffects,
                         ::testing::Values(GearCase{"ExactlyThirty", 30.0f, true}, GearCase{"JustBelow", 29.9f, false},
                                           GearCase{"Ground", 2.0f, false}, GearCase{"High", 300.0f, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// The cases above fly plane 0 only, so this one looks at each plane in the table. The bound comes
// from planeCount(), which takes in added planes without a change here.
TEST(PlaneEffectsContent, EveryPlaneCarriesAllFourEffects) {
  eng::World world;
  for (int i = 0; i < content::planeCount(); ++i) {
    eng::GameObject* plane = content::makePlane(world, i);
    for (const char* mount : {"Effects/AfterburnerL", "Effects/AfterburnerR"}) {
      eng::Transform* t = plane->transform().find(mount);
      // Fatal, because the lines below dereference the mount; the message names the plane and the
      // path.
      ASSERT_TRUE(t) << "plane " << i << " " << mount;
      EXPECT_TRUE(t->gameObject().getComponent<Afterburner>());
      EXPECT_TRUE(t->gameObject().getComponent<eng::ParticleSystem>());
    }
    EXPECT_TRUE(plane->transform().find("Effects/Smoke")->gameObject().getComponent<PlaneSmoke>());
    for (const char* mount : {"Effects/TrailL", "Effects/TrailR"})
      EXPECT_TRUE(plane->transform().find(mount)->gameObject().getComponent<eng::TrailRenderer>());
    auto* gear = plane->transform().find("Effects/Gear")->gameObject().getComponent<FLandingGear>();
    ASSERT_TRUE(gear && gear->animator);
    // The parameters are looked up by name, so a plane whose animator spells them differently
    // would fail here.
    EXPECT_TRUE(gear->animator->hasParameter("InAir") && gear->animator->hasParameter("GearOut"));
  }
}

}  // namespace
