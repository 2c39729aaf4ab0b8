// Trigger enter, stay and exit: fast fly-throughs, kinematic bodies, sibling colliders,
// colliders leaving the world, and the trigger-to-solid switch.
#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

// A plane-sized body flown straight through a thin gate at a given speed, its velocity set every
// step. The start is chosen so that no two consecutive step poses overlap the gate when the
// speed is high: only a sweep between the poses can see the pass.
struct FlyThrough {
  float kmh;
  bool continuous;
  bool turn = false;  // rotation set every step as well
};

class GatePassTest : public PhysicsTest, public ::testing::WithParamInterface<FlyThrough> {};

TEST_P(GatePassTest, OneEnterThenStaysThenOneExit) {
  const FlyThrough p = GetParam();
  const float speed = p.kmh / eng::math::kMpsToKmh;
  const float perStep = speed * kStep;
  const float gateZ = 200.0f, gateThickness = 0.5f, planeLength = 1.0f;
  // The last pose before the gate ends 0.1 m short of touching it.
  const float lastBefore = gateZ - gateThickness / 2 - planeLength / 2 - 0.1f;
  const float startZ = lastBefore - 10 * perStep;

  auto* gate = box("Gate", {0, 0, gateZ}, {10, 10, gateThickness}, true);
  auto* gateLog = recorder(gate);
  auto* plane = box("Plane", {0, 0, startZ}, {1, 1, planeLength});
  auto* rb = body(plane);
  rb->setCollisionDetection(p.continuous ? eng::CollisionDetection::Continuous : eng::CollisionDetection::Discrete);
  auto* driver = plane->addComponent<VelocityDriver>();
  driver->velocity = {0, 0, speed};
  driver->turn = p.turn;
  auto* planeLog = recorder(plane);

  steps(static_cast<int>((gateZ + 20 - startZ) / perStep) + 2);

  ASSERT_GT(plane->transform().position().z, gateZ + 10);
  EXPECT_EQ(planeLog->shape(), "enter:Gate stay:Gate exit:Gate");
  EXPECT_EQ(gateLog->shape(), "enter:Plane stay:Plane exit:Plane");
  EXPECT_EQ(planeLog->count("enter"), 1);
  EXPECT_EQ(planeLog->count("exit"), 1);
  EXPECT_GE(planeLog->count("stay"), 1);
}

INSTANTIATE_TEST_SUITE_P(Speeds, GatePassTest,
                         ::testing::Values(FlyThrough{50, false}, FlyThrough{50, true}, FlyThrough{500, true},
                                           FlyThrough{1000, true}, FlyThrough{1000, true, true}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.kmh)) + "kmh" +
                                  (info.param.continuous ? "Swept" : "Discrete") + (info.param.turn ? "Turning" : "");
                         });

// The fixture is sharp: without the sweep the same flight at 500 km/h never touches the gate.
TEST_F(PhysicsTest, DiscreteFastBodySkipsThinGate) {
  const float speed = 500 / eng::math::kMpsToKmh, perStep = speed * kStep;
  const float startZ = 200.0f - 0.25f - 0.5f - 0.1f - 10 * perStep;
  auto* gate = box("Gate", {0, 0, 200}, {10, 10, 0.5f}, true);
  auto* gateLog = recorder(gate);
  auto* plane = box("Plane", {0, 0, startZ}, {1, 1, 1});
  body(plane);
  plane->addComponent<VelocityDriver>()->velocity = {0, 0, speed};
  steps(20);
  EXPECT_GT(plane->transform().position().z, 210);
  EXPECT_TRUE(gateLog->log.empty());
}

TEST_F(PhysicsTest, SweptPassCountsEveryGateOnTheWayOnce) {
  // Two gates 3 m apart inside one 5.6 m step at 1000 km/h, within a play-area volume.
  auto* area = box("Area", {0, 0, 100}, {100, 100, 400}, true);
  auto* areaLog = recorder(area);
  auto* g1 = box("G1", {0, 0, 100}, {10, 10, 0.3f}, true);
  auto* g2 = box("G2", {0, 0, 103}, {10, 10, 0.3f}, true);
  auto* l1 = recorder(g1);
  auto* l2 = recorder(g2);
  const float speed = 1000 / eng::math::kMpsToKmh;
  auto* plane = box("Plane", {0, 0, 99.0f - 0.5f - 10 * speed * kStep}, {1, 1, 1});
  body(plane)->setCollisionDetection(eng::CollisionDetection::Continuous);
  plane->addComponent<VelocityDriver>()->velocity = {0, 0, speed};
  steps(16);
  EXPECT_EQ(l1->shape(), "enter:Plane stay:Plane exit:Plane");
  EXPECT_EQ(l2->shape(), "enter:Plane stay:Plane exit:Plane");
  EXPECT_EQ(areaLog->shape(), "enter:Plane stay:Plane");
  EXPECT_EQ(areaLog->count("stay"), 16);
}

// A plane of several colliders swept as one body: a thin post only the right wing tip crosses,
// a gate the whole plane crosses and a thin solid mast only the riding sensor reaches. The post
// and the mast stand half a step from the nearest step pose, so only a sweep sees them (the
// discrete flight shows it).
struct PartsPass {
  float kmh;
  bool turn;
  bool continuous = true;
};

class PlanePartsPassTest : public PhysicsTest, public ::testing::WithParamInterface<PartsPass> {};

TEST_P(PlanePartsPassTest, EveryPartHearsWhatItCrossed) {
  const PartsPass p = GetParam();
  const float speed = p.kmh / eng::math::kMpsToKmh, perStep = speed * kStep;
  const float z0 = 20.0f;  // the first pose; pose k at z0 + k * perStep
  auto* area = box("Area", {0, 0, 150}, {200, 200, 600}, true);
  auto* areaLog = recorder(area);
  auto* postLog = recorder(box("Post", {4.5f, 0, z0 + 11.5f * perStep}, {0.3f, 10, 0.3f}, true));
  auto* gateLog = recorder(box("Gate", {0, 0, z0 + 15.5f * perStep}, {20, 20, 0.3f}, true));
  box("Mast", {0, -2.2f, z0 + 25.5f * perStep}, {0.3f, 1.0f, 0.3f});  // below the fuselage, in the sensor's reach
  auto* plane = world.createObject("Plane");
  plane->transform().setPosition({0, 0, z0});
  auto* rb = body(plane);
  rb->setCollisionDetection(p.continuous ? eng::CollisionDetection::Continuous : eng::CollisionDetection::Discrete);
  box("Fuselage", {0, 0, 0}, {1, 1, 4}, false, &plane->transform());
  box("WingL", {-3, 0, 0}, {4, 0.2f, 1}, false, &plane->transform());
  box("WingR", {3, 0, 0}, {4, 0.2f, 1}, false, &plane->transform());
  box("Sensor", {0, -1.5f, 0}, {2, 1.2f, 2}, true, &plane->transform());
  auto* driver = plane->addComponent<VelocityDriver>();
  driver->velocity = {0, 0, speed};
  driver->turn = p.turn;
  auto* planeLog = recorder(plane);
  steps(30);
  ASSERT_GT(plane->transform().position().z, z0 + 27 * perStep);
  EXPECT_EQ(areaLog->count("exit"), 0);
  if (p.continuous) {
    EXPECT_EQ(gateLog->count("enter"), 4);  // fuselage, both wings and the sensor
    EXPECT_EQ(gateLog->count("exit"), 4);
    EXPECT_EQ(postLog->shape(), "enter:WingR stay:WingR exit:WingR");
    EXPECT_EQ(planeLog->count("enter:Mast"), 1);
    EXPECT_EQ(planeLog->count("exit:Mast"), 1);
  } else {
    EXPECT_TRUE(postLog->log.empty());
    EXPECT_EQ(planeLog->count("enter:Mast"), 0);
    EXPECT_EQ(gateLog->count("enter"), 1);  // only the long fuselage overlaps it at a pose
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, PlanePartsPassTest,
                         ::testing::Values(PartsPass{500, false}, PartsPass{1000, false}, PartsPass{1000, true},
                                           PartsPass{500, false, false}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.kmh)) + "kmh" +
                                  (info.param.turn ? "Turning" : "") + (info.param.continuous ? "" : "Discrete");
                         });

// Callbacks go only to classes that override them, their own or through a base class.
struct StayCounter : eng::Component {
  int stays = 0;
  void onTriggerStay(eng::Collider&) override { ++stays; }
};
struct DerivedStayCounter : StayCounter {};

static_assert(eng::detail::contactsOf<Mover>() == 0);
static_assert(eng::detail::contactsOf<StayCounter>() == eng::detail::kTriggerStay);
static_assert(eng::detail::contactsOf<DerivedStayCounter>() == eng::detail::kTriggerStay);

TEST_F(PhysicsTest, ClassesHearTheCallbacksTheyOrTheirBasesOverride) {
  auto* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  auto* own = zone->addComponent<StayCounter>();
  auto* inherited = zone->addComponent<DerivedStayCounter>();
  auto* crate = box("Crate", {0, 0, 0}, {1, 1, 1});
  body(crate, 1, false, true);
  crate->addComponent<Mover>();  // hears nothing, moves nothing
  steps(5);
  EXPECT_EQ(own->stays, 5);
  EXPECT_EQ(inherited->stays, 5);
}

TEST_F(PhysicsTest, KinematicBodyMovedByCodeTriggersStaticTrigger) {
  auto* zone = box("Zone", {0, 0, 5}, {4, 4, 1}, true);
  auto* zoneLog = recorder(zone);
  auto* mover = box("Mover", {0, 0, 0}, {1, 1, 1});
  body(mover, 1, false, true);
  mover->addComponent<Mover>()->step = {0, 0, 0.25f};
  auto* moverLog = recorder(mover);
  steps(60);
  EXPECT_EQ(zoneLog->shape(), "enter:Mover stay:Mover exit:Mover");
  EXPECT_EQ(moverLog->shape(), "enter:Zone stay:Zone exit:Zone");
  // Inside for (1 + 1) m at 0.25 m a step: about 8 steps of stay.
  EXPECT_GE(zoneLog->count("stay"), 6);
  EXPECT_LE(zoneLog->count("stay"), 10);
}

// A body whose three colliders sit on children; one of them leaves a large volume while the
// other two stay inside.
class SiblingExitTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SiblingExitTest, EachColliderReportsItsOwnExit) {
  const bool kinematic = GetParam();
  auto* area = box("Area", {0, 0, 0}, {20, 20, 20}, true);
  auto* areaLog = recorder(area);
  auto* plane = world.createObject("Plane");
  auto* rb = body(plane, 1, false, kinematic);
  auto* planeLog = recorder(plane);
  for (auto [name, x] : {std::pair{"Fuselage", 0.0f}, std::pair{"Wing", 3.0f}, std::pair{"Wheel", 6.0f}}) {
    auto* part = box(name, {x, 0, 0}, {1, 1, 1}, false, &plane->transform());
    part->setTag(name);
  }
  steps(3);
  EXPECT_EQ(areaLog->count("enter"), 3);
  EXPECT_EQ(planeLog->count("enter"), 3);  // the body's object hears its children's contacts

  areaLog->log.clear();
  planeLog->log.clear();
  rb->setPosition({5, 0, 0});  // the wheel is now at x = 11, outside; the others at 5 and 8
  steps(3);
  EXPECT_EQ(areaLog->count("exit"), 1);
  EXPECT_EQ(areaLog->count("exit:Wheel"), 1);
  EXPECT_EQ(planeLog->count("exit:Area"), 1);
  EXPECT_EQ(areaLog->count("stay:Fuselage"), 3);
  EXPECT_EQ(areaLog->count("stay:Wing"), 3);
  EXPECT_EQ(areaLog->count("stay:Wheel"), 0);  // the move counts from the next step on
}

INSTANTIATE_TEST_SUITE_P(Bodies, SiblingExitTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Kinematic" : "Dynamic"; });

// Ways a collider stops taking part while it is inside a trigger.
enum class Leave { Deactivate, DisableCollider, Destroy, DeactivateTrigger };

class LeaveWorldTest : public PhysicsTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeaveWorldTest, ExitArrivesByTheNextStepAndNothingAfter) {
  auto* zone = box("Zone", {0, 0, 0}, {6, 6, 6}, true);
  auto* zoneLog = recorder(zone);
  auto* ball = box("Ball", {0, 0, 0}, {1, 1, 1});
  body(ball);
  auto* ballLog = recorder(ball);
  steps(3);
  ASSERT_EQ(zoneLog->count("enter:Ball"), 1);

  // Between frames, as game code would (an update, a routine).
  switch (GetParam()) {
    case Leave::Deactivate:
      ball->setActive(false);
      break;
    case Leave::DisableCollider:
      ball->getComponent<eng::BoxCollider>()->setEnabled(false);
      break;
    case Leave::Destroy:
      world.destroy(ball);
      break;
    case Leave::DeactivateTrigger:
      zone->setActive(false);
      break;
  }
  steps(1);
  // The side still in play hears the exit.
  if (GetParam() == Leave::DeactivateTrigger) {
    EXPECT_EQ(ballLog->count("exit:Zone"), 1);
    EXPECT_EQ(zoneLog->count("exit"), 0);  // its object is hidden: its components hear nothing
  } else {
    EXPECT_EQ(zoneLog->count("exit:Ball"), 1);
  }
  const auto zoneEvents = zoneLog->log.size();
  steps(5);
  EXPECT_EQ(zoneLog->log.size(), zoneEvents);
  if (GetParam() == Leave::DisableCollider || GetParam() == Leave::DeactivateTrigger) {
    EXPECT_EQ(ballLog->count("stay"), 3);  // no stays once out; re-entering needs a new enter
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveWorldTest,
                         ::testing::Values(Leave::Deactivate, Leave::DisableCollider, Leave::Destroy,
                                           Leave::DeactivateTrigger),
                         [](const auto& info) {
                           switch (info.param) {
                             case Leave::Deactivate:
                               return "Deactivate";
                             case Leave::DisableCollider:
                               return "DisableCollider";
                             case Leave::Destroy:
                               return "Destroy";
                             default:
                               return "DeactivateTrigger";
                           }
                         });

TEST_F(PhysicsTest, ReactivatedColliderEntersAgain) {
  auto* zone = box("Zone", {0, 0, 0}, {6, 6, 6}, true);
  auto* zoneLog = recorder(zone);
  auto* ball = box("Ball", {0, 0, 0}, {1, 1, 1});
  body(ball);
  steps(2);
  ball->setActive(false);
  steps(2);
  ball->setActive(true);
  steps(2);
  EXPECT_EQ(zoneLog->shape(), "enter:Ball stay:Ball exit:Ball enter:Ball stay:Ball");
}

TEST_F(PhysicsTest, DeactivatedDuringTheStepsCallbacksGetsItsExitAtEndOfFrame) {
  // A component that hides its own object when it enters anything (as a death does).
  struct HideOnEnter : eng::Component {
    void onTriggerEnter(eng::Collider&) override { gameObject().setActive(false); }
  };
  auto* zone = box("Zone", {0, 0, 0}, {6, 6, 6}, true);
  auto* zoneLog = recorder(zone);
  auto* ball = box("Ball", {0, 0, 0}, {1, 1, 1});
  body(ball);
  ball->addComponent<HideOnEnter>();
  world.tick(kStep);
  // Enter reached both sides, the ball hid itself; the zone hears the exit within the frame.
  EXPECT_EQ(zoneLog->shape(), "enter:Ball exit:Ball");
}

TEST_F(PhysicsTest, RidingTriggerHearsStaticSceneryEveryStep) {
  // The plane's deadly-contact trigger against a static wall tagged as a killer.
  auto* wall = box("Wall", {0, 0, 0}, {10, 10, 1});
  wall->setTag("Player Killer");
  auto* plane = world.createObject("Plane");
  plane->transform().setPosition({0, 0, 0.5f});
  body(plane, 1, false, true);
  box("Sensor", {0, 0, 0}, {2, 2, 2}, true, &plane->transform());
  auto* planeLog = recorder(plane);
  steps(5);
  EXPECT_EQ(planeLog->count("enter:Wall"), 1);
  EXPECT_EQ(planeLog->count("stay:Wall"), 5);
}

TEST_F(PhysicsTest, SleepingBodyKeepsItsTriggerPair) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  auto* zone = box("Zone", {0, 1, 0}, {6, 2, 6}, true);
  auto* zoneLog = recorder(zone);
  auto* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto* rb = body(crate, 1, true);
  steps(150);  // settles and falls asleep
  ASSERT_TRUE(rb->isSleeping());
  zoneLog->log.clear();
  steps(10);
  EXPECT_EQ(zoneLog->count("stay:Crate"), 10);
  EXPECT_EQ(zoneLog->count("exit"), 0);
}

TEST_F(PhysicsTest, ExitsComeBeforeEntersAndStaysInOneStep) {
  box("A", {0, 0, 0}, {4, 4, 4}, true);
  box("B", {20, 0, 0}, {4, 4, 4}, true);
  auto* ball = box("Ball", {0, 0, 0}, {1, 1, 1});
  auto* rb = body(ball);
  auto* log = recorder(ball);
  steps(2);
  log->log.clear();
  rb->setPosition({20, 0, 0});
  steps(1);
  EXPECT_EQ(log->shape(), "exit:A enter:B stay:B");
}

TEST_F(PhysicsTest, MovableTriggerMovedOntoSleepingBody) {
  box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  auto* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto* rb = body(crate, 1, true);
  auto* crateLog = recorder(crate);
  auto* zone = box("Zone", {10, 1, 0}, {3, 3, 3}, true);
  zone->getComponent<eng::Collider>()->setMovable(true);
  steps(150);
  ASSERT_TRUE(rb->isSleeping());
  crateLog->log.clear();
  zone->transform().setPosition({0, 1, 0});
  steps(3);
  zone->transform().setPosition({-10, 1, 0});
  steps(3);
  EXPECT_EQ(crateLog->shape(), "enter:Zone stay:Zone exit:Zone");
}

TEST_F(PhysicsTest, TriggerShownAroundSleepingBodyEntersAndLeaves) {
  box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  auto* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto* rb = body(crate, 1, true);
  auto* crateLog = recorder(crate);
  auto* zone = box("Zone", {0, 1, 0}, {3, 3, 3}, true);
  zone->setActive(false);
  steps(150);
  ASSERT_TRUE(rb->isSleeping());
  crateLog->log.clear();
  zone->setActive(true);
  steps(3);
  zone->transform().setPosition({10, 1, 0});
  zone->getComponent<eng::Collider>()->syncTransform();
  steps(3);
  EXPECT_EQ(crateLog->shape(), "enter:Zone stay:Zone exit:Zone");
  EXPECT_TRUE(rb->isSleeping());
}

TEST_F(PhysicsTest, RidingTriggerAndGateTriggerMeet) {
  auto* gate = box("Gate", {0, 0, 10}, {10, 10, 0.5f}, true);
  auto* gateLog = recorder(gate);
  auto* plane = world.createObject("Plane");
  auto* rb = body(plane, 1, false);
  rb->setCollisionDetection(eng::CollisionDetection::Continuous);
  box("Sensor", {0, 0, 0}, {1, 1, 1}, true, &plane->transform());
  plane->addComponent<VelocityDriver>()->velocity = {0, 0, 500 / eng::math::kMpsToKmh};
  steps(10);
  EXPECT_EQ(gateLog->shape(), "enter:Sensor stay:Sensor exit:Sensor");
}

TEST_F(PhysicsTest, MeshColliderSwitchedFromTriggerToSolidCollides) {
  // A car-sized slab made of triangles, as a traffic template carries it: a trigger at first.
  std::vector<Vec3> v = {{-2, -0.5f, -2}, {2, -0.5f, -2}, {2, -0.5f, 2}, {-2, -0.5f, 2},
                         {-2, 0.5f, -2},  {2, 0.5f, -2},  {2, 0.5f, 2},  {-2, 0.5f, 2}};
  std::vector<std::uint32_t> idx = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                    1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  auto* car = world.createObject("Car");
  auto* mesh = car->addComponent<eng::MeshCollider>();
  mesh->setConvex(true);
  mesh->setMesh(v, idx);
  mesh->setTrigger(true);
  auto* carLog = recorder(car);

  auto* first = world.createObject("First");
  first->transform().setPosition({0, 3, 0});
  first->addComponent<eng::SphereCollider>()->setRadius(0.5f);
  body(first, 1, true);
  steps(60);
  EXPECT_LT(first->transform().position().y, -3);  // fell through
  EXPECT_EQ(carLog->shape(), "enter:First stay:First exit:First");

  mesh->setTrigger(false);
  auto* second = world.createObject("Second");
  second->transform().setPosition({0, 3, 0});
  second->addComponent<eng::SphereCollider>()->setRadius(0.5f);
  body(second, 1, true);
  auto* secondLog = recorder(second);
  steps(60);
  EXPECT_NEAR(second->transform().position().y, 1.0f, 0.1f);  // resting on top
  EXPECT_EQ(secondLog->count("hit:Car"), 1);
  EXPECT_EQ(secondLog->count("enter"), 0);
}

TEST_F(PhysicsTest, SwitchingToSolidEndsTheTriggerPairs) {
  auto* zone = box("Zone", {0, 0, 0}, {6, 6, 6}, true);
  auto* zoneLog = recorder(zone);
  auto* ball = box("Ball", {0, 0, 0}, {1, 1, 1});
  body(ball);
  steps(2);
  zone->getComponent<eng::BoxCollider>()->setTrigger(false);
  steps(2);
  EXPECT_EQ(zoneLog->count("exit:Ball"), 1);
  EXPECT_EQ(zoneLog->count("stay"), 2);
}

}  // namespace
}  // namespace physics_test
