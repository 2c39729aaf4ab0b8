// Rigid bodies: pushing with a velocity set every step, gravity per body, kinematic switching,
// bodies added and removed at run time, poses for drawing, angular units, collision events.
#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

// The plane's nose starts at z = 2 and the car's tail at z = 8, so at 30 m/s, 0.6 m a step, they
// meet after about ten steps and the other forty are spent pushing.
TEST_F(PhysicsTest, BodyWithVelocitySetEveryStepPushesHeavyBody) {
  // The top of the ground is at y = 0, where the car's underside also starts. The plane's
  // underside is at 0.5, so it clears the ground and meets only the car.
  box("Ground", {0, -0.5f, 0}, {200, 1, 200});
  // A traffic car as it becomes physical: a solid collider, then a 900 kg body added at run
  // time with interpolation and continuous collision detection.
  auto* car = box("Car", {0, 0.75f, 10}, {2, 1.5f, 4});
  car->setTag("AI");
  auto* carRb = body(car, 900, true);
  carRb->setInterpolate(true);
  carRb->setCollisionDetection(eng::CollisionDetection::Continuous);
  auto* carLog = recorder(car);

  auto* plane = box("Plane", {0, 1.0f, 0}, {2, 1, 4});
  plane->setTag("Player");
  auto* planeRb = body(plane, 300);
  planeRb->setCollisionDetection(eng::CollisionDetection::Continuous);
  // The velocity is set again in each fixedUpdate, so what the plane loses in the impact is given
  // back on the next step. Set once, it would be a single knock instead of a steady push.
  plane->addComponent<VelocityDriver>()->velocity = {0, 0, 30};
  auto* planeLog = recorder(plane);

  steps(50);
  EXPECT_GT(car->transform().position().z, 14);  // pushed along, not a wall
  EXPECT_GT(carRb->linearVelocity().z, 1);
  // The car also rests on the ground and can log that contact first, so the plane's entry is
  // looked for by object and not taken from index 0.
  size_t i = 0;
  while (i < carLog->collisions.size() && carLog->collisions[i].gameObject != plane) ++i;
  // An ASSERT, because the lines below index with i. With no plane contact i equals the size, and
  // the test has to end here.
  ASSERT_LT(i, carLog->collisions.size());
  const eng::Collision& c = carLog->collisions[i];
  EXPECT_EQ(c.gameObject->tag(), "Player");
  EXPECT_EQ(c.rigidbody, planeRb);
  // The recorder pushes to contactCounts and collisions in the same call, so one index serves
  // both.
  EXPECT_GT(carLog->contactCounts[i], 0);
  EXPECT_NEAR(c.relativeVelocity.z, 30, 1);  // other minus this: the plane comes along +z
  // Exactly one: the contact must hold through the push, since a break and a new touch would log a
  // second hit.
  EXPECT_EQ(planeLog->count("hit:Car"), 1);
}

// Both sides of one contact are recorded, and each must get the normal from its own point of view,
// so the two have opposite signs.
TEST_F(PhysicsTest, ContactNormalsPointAwayFromTheOtherCollider) {
  struct Normals : eng::Component {
    Vec3 normal{0.0f};
    void onCollisionEnter(const eng::Collision& c) override {
      // An enter event without contacts leaves the normal at zero, which fails both checks at the
      // end.
      if (!c.contacts.empty()) normal = c.contacts[0].normal;
    }
  };
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  auto* ground = world.findByPath("Ground");
  auto* groundN = ground->addComponent<Normals>();
  auto* crate = box("Crate", {0, 2, 0}, {1, 1, 1});
  body(crate, 1, true);
  auto* crateN = crate->addComponent<Normals>();
  // The crate's underside falls 1.5 m, which takes about 0.55 s or 28 steps, so 60 steps leave
  // ample time to land.
  steps(60);
  EXPECT_GT(crateN->normal.y, 0.9f);  // the crate is pushed up
  EXPECT_LT(groundN->normal.y, -0.9f);
}

// The faces are 4 m apart and the ball covers 0.2 m a step, so it touches at about step 20 of the
// first 30. The wall has no body of its own and must still hear both events.
TEST_F(PhysicsTest, CollisionBeginsAndEnds) {
  auto* wall = box("Wall", {0, 0, 5}, {10, 10, 1});
  auto* wallLog = recorder(wall);
  auto* ball = box("Ball", {0, 0, 0}, {1, 1, 1});
  auto* rb = body(ball);
  rb->setLinearVelocity({0, 0, 10});
  steps(30);
  rb->setLinearVelocity({0, 0, -10});
  steps(30);
  // shape() drops step numbers and folds repeats, so this checks the order of events and not the
  // step they fall in.
  EXPECT_EQ(wallLog->shape(), "hit:Ball part:Ball");
}

TEST_F(PhysicsTest, GravityIsPerBody) {
  auto* floating = box("Floating", {0, 10, 0}, {1, 1, 1});
  body(floating, 1, false);
  auto* falling = box("Falling", {5, 10, 0}, {1, 1, 1});
  body(falling, 1, true);
  steps(50);  // one second
  EXPECT_FLOAT_EQ(floating->transform().position().y, 10);
  // The tolerance covers stepwise integration: the formula gives a fall of 4.905 m, while 50 steps
  // of 0.02 s that update velocity before position give about 5.0 m.
  EXPECT_NEAR(falling->transform().position().y, 10 - 0.5f * 9.81f, 0.2f);
}

// The body starts with gravity on, so the switch in fixedUpdate must count for the very first step
// too. One step of gravity would lower it by about 4 mm, far more than EXPECT_FLOAT_EQ lets
// through.
TEST_F(PhysicsTest, GravitySwitchedOffEveryStepStaysOff) {
  struct NoGravity : eng::Component {
    void fixedUpdate() override { getComponent<eng::Rigidbody>()->setUseGravity(false); }
  };
  auto* plane = box("Plane", {0, 10, 0}, {1, 1, 1});
  body(plane, 1, true);
  plane->addComponent<NoGravity>();
  steps(50);
  EXPECT_FLOAT_EQ(plane->transform().position().y, 10);
}

TEST_F(PhysicsTest, KinematicBodyHoldsUntilReleased) {
  auto* plane = box("Plane", {0, 10, 0}, {1, 1, 1});
  auto* rb = body(plane, 1, true, true);
  rb->setLinearVelocity({0, 0, 50});  // ignored while kinematic
  steps(20);
  EXPECT_EQ(plane->transform().position(), Vec3(0, 10, 0));
  // Half a second of free fall is about 1.2 m, which puts y near 8.8. Had the 50 m/s been kept for
  // the release, z would be near 25.
  rb->setKinematic(false);
  steps(25);
  EXPECT_LT(plane->transform().position().y, 9);
  EXPECT_NEAR(plane->transform().position().z, 0, 1e-3f);  // let go from rest
}

// The gap between the faces is 1.5 m, closed in 15 steps. The pusher ends at z = 5 with its front
// face at 6, so a crate still at z = 3 would mean the transform's motion never reached the
// physics.
TEST_F(PhysicsTest, KinematicBodyMovedByItsTransformPushesDynamicBody) {
  auto* crate = box("Crate", {0, 0, 3}, {1, 1, 1});
  body(crate);
  auto* pusher = box("Pusher", {0, 0, 0}, {2, 2, 2});
  body(pusher, 1, false, true);
  pusher->addComponent<Mover>()->step = {0, 0, 0.1f};  // 5 m/s
  steps(50);
  EXPECT_GT(crate->transform().position().z, 4);
}

// The colliders sit on children and the car itself has none, so the body has to find them below it
// when added and let them go when destroyed.
TEST_F(PhysicsTest, RigidbodyAddedAtRunTimeTakesOverStaticColliders) {
  auto* car = world.createObject("Car");
  car->transform().setPosition({0, 10, 0});
  auto* solid = box("Chassis", {0, 0, 0}, {2, 1, 4}, false, &car->transform());
  auto* probe = box("Probe", {0, 0, 3}, {1, 1, 1}, true, &car->transform());
  steps(10);
  EXPECT_EQ(car->transform().position().y, 10);  // static scenery so far
  EXPECT_EQ(solid->getComponent<eng::Collider>()->attachedRigidbody(), nullptr);

  auto* rb = body(car, 900, true);
  // Asked before any step: the colliders change over as soon as the body is added.
  EXPECT_EQ(solid->getComponent<eng::Collider>()->attachedRigidbody(), rb);
  EXPECT_EQ(probe->getComponent<eng::Collider>()->attachedRigidbody(), rb);
  steps(50);
  const float fallen = car->transform().position().y;
  EXPECT_NEAR(fallen, 10 - 0.5f * 9.81f, 0.2f);
  // The trigger rides along with the body.
  EXPECT_NEAR(probe->getComponent<eng::Collider>()->bounds().center().y, fallen, 0.05f);

  // Only the component is destroyed; the car and its colliders live on. The step that follows lets
  // the removal take effect before the colliders are asked.
  world.destroy(rb);
  steps(1);
  EXPECT_EQ(solid->getComponent<eng::Collider>()->attachedRigidbody(), nullptr);
  steps(10);
  EXPECT_EQ(car->transform().position().y, fallen);  // scenery again, where it stopped
  eng::RaycastHit hit;
  // The ray comes down at z = 0, over the chassis only, whose top is half its 1 m height above the
  // car's position.
  ASSERT_TRUE(physics().raycast({0, 20, 0}, {0, -1, 0}, 50, hit));
  EXPECT_EQ(hit.collider, solid->getComponent<eng::Collider>());
  EXPECT_NEAR(hit.point.y, fallen + 0.5f, 0.01f);
}

// The tail is added after the body and must join it. The ray is cast before the next step, so
// setPosition has to move the child collider for queries at once.
TEST_F(PhysicsTest, TeleportMovesBodyAndItsChildColliders) {
  auto* plane = world.createObject("Plane");
  auto* rb = body(plane);
  box("Tail", {0, 0, -5}, {1, 1, 1}, false, &plane->transform());
  steps(1);
  rb->setPosition({10, 0, 0});
  eng::RaycastHit hit;
  ASSERT_TRUE(physics().raycast({10, 10, -5}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Tail");
  EXPECT_EQ(hit.rigidbody, rb);
  steps(1);
  EXPECT_EQ(plane->transform().position(), Vec3(10, 0, 0));
}

TEST_F(PhysicsTest, InterpolatedPoseLiesBetweenTheLastTwoSteps) {
  auto* plane = box("Plane", {0, 0, 0}, {1, 1, 1});
  auto* rb = body(plane);
  rb->setInterpolate(true);
  rb->setLinearVelocity({10, 0, 0});
  steps(5);
  const eng::Pose a = rb->previousPose(), b = rb->currentPose();
  EXPECT_NEAR(b.position.x - a.position.x, 10 * kStep, 1e-4f);
  EXPECT_EQ(b.position, plane->transform().position());
  EXPECT_NEAR(rb->interpolatedPose(0.5f).position.x, (a.position.x + b.position.x) / 2, 1e-4f);
  rb->setInterpolate(false);
  EXPECT_EQ(rb->interpolatedPose(0.5f).position, b.position);
}

TEST_F(PhysicsTest, AngularVelocityIsRadiansPerSecond) {
  auto* spinner = box("Spinner", {0, 0, 0}, {1, 1, 1});
  auto* rb = body(spinner);
  // Drag would slow the spin and leave the turn short of 90 degrees; the tolerance of 0.02 allows
  // only about one degree.
  rb->setAngularDrag(0);
  rb->setAngularVelocity({0, 3.14159265f / 2, 0});
  steps(50);  // a quarter turn about y
  const Vec3 fwd = spinner->transform().forward();
  // The absolute value accepts a turn either way, so this checks the unit and not the direction.
  // Read as degrees, the speed would turn it by only 1.6 degrees.
  EXPECT_NEAR(std::fabs(fwd.x), 1, 0.02f);
  EXPECT_NEAR(fwd.z, 0, 0.02f);
}

// An impulse is divided by the mass, 9000 / 900 = 10 m/s, while a velocity change ignores it and
// adds 5. Both must show without a step in between.
TEST_F(PhysicsTest, ImpulseKnocksBodyAway) {
  auto* car = box("Car", {0, 0, 0}, {2, 1, 4});
  auto* rb = body(car, 900);
  rb->addForce({0, 0, 9000}, eng::ForceMode::Impulse);
  EXPECT_NEAR(rb->linearVelocity().z, 10, 1e-3f);
  rb->addForce({0, 0, 5}, eng::ForceMode::VelocityChange);
  EXPECT_NEAR(rb->linearVelocity().z, 15, 1e-3f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A body and its collider made ahead (prepare) while switched off, then switched on in play,
// move exactly as ones made when they are switched on: a kinematic car carried along, and a
// dynamic crate thrown onto the ground.
struct Prepared {
  bool kinematic;
  bool prepared;
};

// Runs one case in a world of its own and returns the position after each of 120 steps. The two
// prepare() calls are the only difference between a prepared run and a plain one.
std::vector<Vec3> flight(Prepared p) {
  eng::World world;
  auto* ground = world.createObject("Ground");
  ground->transform().setPosition({0, -0.5f, 0});
  ground->addComponent<eng::BoxCollider>()->setSize({200, 1, 200});
  auto* go = world.createObject("Car");
  go->transform().setPosition({0, 3, 0});
  auto* hull = go->addComponent<eng::MeshCollider>();
  // Bullet's triangle mesh shape is meant for static scenery, so a hull that moves has to be
  // convex.
  hull->setConvex(true);
  hull->setMesh({{-1, 0, -2}, {1, 0, -2}, {1, 0, 2}, {-1, 0, 2}, {-1, 1.5f, -2}, {1, 1.5f, -2}, {1, 1.5f, 2}},
                {0, 1, 2, 0, 2, 3, 4, 5, 6});
  hull->setEnabled(false);
  auto* rb = go->addComponent<eng::Rigidbody>();
  rb->setEnabled(false);
  rb->setMass(900);
  rb->setCollisionDetection(eng::CollisionDetection::Continuous);
  if (p.prepared) {
    rb->prepare();
    hull->prepare();
  }
  // Ten steps pass with body and collider switched off. A prepared body that already fell or
  // collided here would start its path from a different place.
  for (int i = 0; i < 10; ++i) world.tick(eng::Time::kFixedDeltaTime);
  rb->setKinematic(p.kinematic);
  // Set while the body is still off, so the dynamic case depends on the velocity being kept until
  // it is switched on.
  rb->setLinearVelocity({3, 2, 0});
  rb->setEnabled(true);
  hull->setEnabled(true);
  if (p.kinematic) go->addComponent<Mover>()->step = {0.1f, 0, 0.05f};
  std::vector<Vec3> path;
  for (int i = 0; i < 120; ++i) {
    world.tick(eng::Time::kFixedDeltaTime);
    path.push_back(go->transform().position());
  }
  return path;
}

class PreparedBodyTest : public ::testing::TestWithParam<bool> {};

TEST_P(PreparedBodyTest, MovesAsABodyMadeWhenSwitchedOn) {
  const bool kinematic = GetParam();
  const std::vector<Vec3> made = flight({kinematic, false}), prepared = flight({kinematic, true});
  // Compared exactly, without tolerance: preparing may not change even the rounding of a position.
  EXPECT_EQ(prepared, made);
  // Guards against two equal paths that never left the start. The kinematic car ends near x = 12,
  // and the crate at 3 m/s passes 1 m in about 17 steps, before it lands.
  EXPECT_GT(made.back().x, 1.0f);  // it moved
}

INSTANTIATE_TEST_SUITE_P(Bodies, PreparedBodyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Kinematic" : "Dynamic"; });

}  // namespace
}  // namespace physics_test
