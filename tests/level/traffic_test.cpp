// Traffic on its own: spawners' spacing and wrap, bad content, a vehicle's life (solid after a
// second, physical on first sight, hidden for good once unseen), the player's hit, traffic
// against traffic, the path follower, bridge cars and proximity spheres. A bare world with one
// straight road along +z and a camera that looks along it.
#include "content/levels/traffic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "src/level/spawn_manager.h"
#include "src/level/spline_path.h"
#include "src/level/traffic_vehicle.h"
#include "src/level/world_objects.h"

namespace {

using eng::Vec3;
constexpr float kFrame = 1.0f / 60.0f;

// --- The spacing and wrap rule --------------------------------------------------------------

struct SpacingCase {
  float from;
  int index;
  int gap;
  int draw;
  float expected;
};

class SpacingTest : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(SpacingTest, NextPosition) {
  const SpacingCase& c = GetParam();
  EXPECT_NEAR(AISpawner::nextPosition(c.from, c.index, c.gap, c.draw), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, SpacingTest,
                         ::testing::Values(SpacingCase{0.5f, 0, 40, 33, 0.54f},     // the first: gap, not the draw
                                           SpacingCase{0.54f, 1, 40, 25, 0.565f},   // then the draws
                                           SpacingCase{0.565f, 2, 40, 12, 0.577f},  //
                                           SpacingCase{0.99f, 0, 40, 10, 0.03f},    // wrapped once
                                           SpacingCase{0.98f, 3, 40, 30, 0.01f},    //
                                           SpacingCase{0.96f, 0, 40, 10, 1.0f}));   // exactly the end stays

// --- A world with a road --------------------------------------------------------------------

class TrafficWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::random::seed(11);
    auto* camGo = world.createObject("Camera");
    camGo->transform().setPosition({0, 30, -50});
    cam = camGo->addComponent<eng::Camera>();
    cam->farClipPlane = 3000;
    road = world.createObject("Road")->addComponent<SplineComputer>();
    std::vector<Vec3> pts;
    for (int i = 0; i <= 100; ++i) pts.push_back({0, 0, -2000.0f + 40.0f * static_cast<float>(i)});  // 4 km
    road->setPoints(pts);
    auto* ground = world.createObject("Ground");
    ground->transform().setPosition({0, -1, 0});
    ground->addComponent<eng::BoxCollider>()->setSize({400, 2, 5000});
  }
  AISpawner* spawner(int count, int gap, float start, bool incoming = false) {
    auto* s = world.createObject("Spawner")->addComponent<AISpawner>();
    s->splineComputer = road;
    s->vehicles = {content::levels::carTemplate(0), content::levels::truckTemplate(), content::levels::busTemplate()};
    s->spawnCount = count;
    s->gap = gap;
    s->startingPoint = start;
    s->IncomingDirection = incoming;
    return s;
  }
  // One vehicle at a fraction of the road (0.5 is the road's middle, in front of the camera).
  eng::GameObject* car(float at) {
    AISpawner* s = spawner(1, 10, at - 0.01f);
    s->start();
    return s->spawned()[0].get();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.tick(kFrame);
  }
  void look(float yaw) { cam->transform().setRotation(eng::math::euler(0, yaw, 0)); }

  eng::World world;
  eng::Camera* cam = nullptr;
  SplineComputer* road = nullptr;
};

TEST_F(TrafficWorld, SpawnedVehiclesSitOnTheRoadAtTheirPositionsFromTheirFirstFrame) {
  AISpawner* s = spawner(12, 40, 0.97f, true);
  s->start();
  ASSERT_EQ(s->spawned().size(), 12u);
  float previous = 0.97f;
  for (size_t i = 0; i < 12; ++i) {
    const eng::GameObject* v = s->spawned()[i].get();
    const auto* f = v->getComponent<SplineFollower>();
    const float step = static_cast<float>(f->percent()) - previous;
    const float spacing = step < 0 ? step + 1.0f : step;
    if (i == 0)
      EXPECT_NEAR(spacing, 0.040f, 1e-5f);
    else {
      EXPECT_GE(spacing, 0.010f - 1e-5f);
      EXPECT_LE(spacing, 0.040f + 1e-5f);
    }
    previous = static_cast<float>(f->percent());
    EXPECT_EQ(f->direction(), -1);
    // Placed at once, in its lane (right of the way it drives: -x when driving towards -z).
    const Vec3 p = v->transform().position();
    EXPECT_NEAR(p.z, -2000.0f + 4000.0f * static_cast<float>(f->percent()), 0.01f);
    EXPECT_NEAR(p.x, -f->laneOffset, 0.01f);
    EXPECT_NEAR(glm::dot(v->transform().rotation() * eng::math::forward(), Vec3(0, 0, -1)), 1.0f, 1e-4f);
    EXPECT_TRUE(v->compareTag("AI"));
  }
  EXPECT_NEAR(s->startingPoint, previous, 1e-6f);
}

TEST_F(TrafficWorld, TheSameSeedSpawnsTheSameTraffic) {
  auto positions = [&] {
    eng::random::seed(99);
    AISpawner* s = spawner(10, 60, 0.2f);
    s->start();
    std::vector<std::pair<std::string, double>> out;
    for (auto& v : s->spawned()) out.emplace_back(v->name(), v->getComponent<SplineFollower>()->percent());
    return out;
  };
  EXPECT_EQ(positions(), positions());
}

struct BadSpawner {
  const char* what;
  int count;
  int gap;
  bool templates;
  int points;
  int spawned;
  int lines;
};

class BadSpawnerTest : public TrafficWorld, public ::testing::WithParamInterface<BadSpawner> {};

TEST_P(BadSpawnerTest, SpawnsWhatItCanAndSaysSoOnce) {
  const BadSpawner& c = GetParam();
  if (c.points < 2) road->setPoints(std::vector<Vec3>(static_cast<size_t>(c.points), Vec3(5, 0, 5)));
  AISpawner* s = spawner(c.count, c.gap, 0.3f);
  if (!c.templates) s->vehicles.clear();
  eng::LogCapture log;
  s->start();
  EXPECT_EQ(static_cast<int>(s->spawned().size()), c.spawned) << c.what;
  EXPECT_EQ(static_cast<int>(log.lines().size()), c.lines) << c.what;
  if (c.spawned == 0) {
    EXPECT_FLOAT_EQ(s->startingPoint, 0.3f);
  }
  for (auto& v : s->spawned()) {
    const double p = v->getComponent<SplineFollower>()->percent();
    EXPECT_GE(p, 0.0);
    EXPECT_LE(p, 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Content, BadSpawnerTest,
                         ::testing::Values(BadSpawner{"spawnCount 0", 0, 40, true, 100, 0, 0},
                                           BadSpawner{"no templates", 5, 40, false, 100, 0, 1},
                                           BadSpawner{"one point", 5, 40, true, 1, 0, 1},
                                           BadSpawner{"no points", 5, 40, true, 0, 0, 1},
                                           BadSpawner{"gap 0", 5, 0, true, 100, 5, 1},
                                           BadSpawner{"gap 9", 5, 9, true, 100, 5, 1},
                                           BadSpawner{"gap 10", 5, 10, true, 100, 5, 0}));

TEST_F(TrafficWorld, ANewVehicleIsATriggerForOneSecondThenSolid) {
  eng::GameObject* v = car(0.55f);
  auto* hull = v->getComponent<eng::MeshCollider>();
  ASSERT_NE(hull, nullptr);
  EXPECT_TRUE(hull->isTrigger());
  world.advance(0.95, kFrame);
  EXPECT_TRUE(hull->isTrigger());
  world.advance(0.1, kFrame);
  EXPECT_FALSE(hull->isTrigger());
}

TEST_F(TrafficWorld, FirstSightMakesAVehiclePhysicalAndLosingSightHidesItForGood) {
  eng::GameObject* seen = car(0.55f);   // 200 m in front of the camera
  eng::GameObject* unseen = car(0.2f);  // 1.2 km behind it
  frames(1);
  auto* rb = seen->getComponent<eng::Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->mass(), AIObject::kMass);
  EXPECT_TRUE(rb->interpolate());
  EXPECT_EQ(rb->collisionDetection(), eng::CollisionDetection::Continuous);
  EXPECT_TRUE(rb->isKinematic());  // carried by its road
  EXPECT_TRUE(seen->getComponent<eng::MeshCollider>()->enabled());
  // Out of sight: no body or collider in the physics world (both made ahead, switched off), not
  // hidden by the view rule.
  ASSERT_NE(unseen->getComponent<eng::Rigidbody>(), nullptr);
  EXPECT_FALSE(unseen->getComponent<eng::Rigidbody>()->enabled());
  EXPECT_FALSE(unseen->getComponent<eng::MeshCollider>()->enabled());

  // It drives on along the road while it is carried.
  const float z0 = seen->transform().position().z;
  world.advance(1.0, kFrame);
  EXPECT_NEAR(seen->transform().position().z - z0, 19.0f, 0.5f);

  look(90);  // away from both
  frames(2);
  EXPECT_FALSE(seen->activeSelf());
  EXPECT_TRUE(unseen->activeSelf());
  EXPECT_FALSE(unseen->getComponent<eng::Rigidbody>()->enabled());
  look(0);  // back
  frames(2);
  EXPECT_FALSE(seen->activeSelf());
  std::vector<eng::Rigidbody*> bodies;
  seen->getComponents(bodies);
  EXPECT_EQ(bodies.size(), 1u);
}

// A stand-in plane: a dynamic body tagged "Player", resting across the road.
eng::GameObject* playerAt(eng::World& w, const Vec3& at) {
  w.beginBatch();
  auto* go = w.createObject("Plane");
  go->setTag("Player");
  go->transform().setPosition(at);
  auto* rb = go->addComponent<eng::Rigidbody>();
  rb->setUseGravity(false);
  rb->setMass(14000);
  w.createObject("Fuselage", &go->transform())->addComponent<eng::BoxCollider>()->setSize({12, 4, 4});
  w.endBatch();
  return go;
}

TEST_F(TrafficWorld, ThePlanesHitKnocksAVehicleOffItsRoadAndHidesItSevenSecondsLater) {
  eng::GameObject* v = car(0.52f);                         // z = 80
  playerAt(world, {v->transform().position().x, 2, 110});  // in its way, 30 m on
  frames(1);
  auto* f = v->getComponent<SplineFollower>();
  double hitAt = -1;
  for (int i = 0; i < 60 * 4 && hitAt < 0; ++i) {
    frames(1);
    if (!f->follow()) hitAt = world.time().time;
  }
  ASSERT_GE(hitAt, 0) << "the vehicle never met the plane";
  auto* rb = v->getComponent<eng::Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FALSE(rb->isKinematic());  // let go: it tumbles under physics
  world.advance(6.8, kFrame);
  EXPECT_TRUE(v->activeSelf());
  world.advance(0.4, kFrame);
  EXPECT_FALSE(v->activeSelf());
}

TEST_F(TrafficWorld, TwoHitsWithinSevenSecondsHideTheVehicleOnceSevenSecondsAfterTheFirst) {
  eng::GameObject* v = car(0.55f);
  eng::GameObject* plane = playerAt(world, {500, 0, 500});
  world.advance(1.5, kFrame);  // solid by now, so it lands on the ground when let go
  auto* hit = v->getComponent<AICollision>();
  eng::Collision c;
  c.gameObject = plane;
  hit->onCollisionEnter(c);
  EXPECT_FALSE(v->getComponent<SplineFollower>()->follow());
  world.advance(3.0, kFrame);
  hit->onCollisionEnter(c);
  world.advance(3.9, kFrame);
  EXPECT_TRUE(v->activeSelf());
  world.advance(0.2, kFrame);  // 7.1 s after the first hit
  EXPECT_FALSE(v->activeSelf());
  // The second contact's clean-up ended with the vehicle: shown again, it stays.
  v->setActive(true);
  world.advance(4.0, kFrame);
  EXPECT_TRUE(v->activeSelf());
}

TEST_F(TrafficWorld, TrafficAgainstTrafficHidesNothingButAParkedCarVanishes) {
  eng::GameObject* a = car(0.55f);
  eng::GameObject* b = car(0.6f);
  b->getComponent<SplineFollower>()->setFollow(false);  // knocked off its road earlier: still a follower
  auto* parked = world.createObject("Parked");
  parked->setTag("AI");
  auto* scenery = world.createObject("Fence");  // not tagged "AI"
  auto* hit = a->getComponent<AICollision>();
  for (eng::GameObject* other : {b, scenery}) {
    eng::Collision c;
    c.gameObject = other;
    hit->onCollisionEnter(c);
    EXPECT_TRUE(other->activeSelf()) << other->name();
  }
  EXPECT_TRUE(a->getComponent<SplineFollower>()->follow());
  EXPECT_TRUE(a->activeSelf());
  eng::Collision c;
  c.gameObject = parked;
  hit->onCollisionEnter(c);
  EXPECT_FALSE(parked->activeSelf());
  world.advance(8, kFrame);
  EXPECT_TRUE(a->activeSelf());  // no clean-up started by traffic
}

TEST_F(TrafficWorld, TheFollowerLoopsPastTheEndAndTurnsSmoothlyThroughABend) {
  // A right-angle bend: along +z, then along +x.
  road->setPoints({{0, 0, 0}, {0, 0, 100}, {100, 0, 100}});
  auto* go = world.createObject("Rider");
  auto* f = go->addComponent<SplineFollower>();
  f->followSpeed = 50;
  f->setSpline(road);
  f->setPercent(0.45);
  float lastYaw = 0;
  float worstJump = 0;
  for (int i = 0; i < 10; ++i) {
    frames(1);
    const Vec3 fwd = go->transform().rotation() * eng::math::forward();
    const float yaw = std::atan2(fwd.x, fwd.z) * eng::math::kRad2Deg;
    if (i > 0) worstJump = std::max(worstJump, std::fabs(yaw - lastYaw));
    lastYaw = yaw;
  }
  EXPECT_LT(worstJump, 30.0f);  // the 90° turn is spread over several steps
  f->setPercent(0.99);
  world.advance(0.2, kFrame);
  EXPECT_LT(f->percent(), 0.1);  // looped back to the start
  // Up a slope it faces along the road, nose up, without roll.
  road->setPoints({{0, 0, 0}, {40, 30, 100}, {80, 60, 200}});
  f->setSpline(road);
  f->setPercent(0.5);
  const Vec3 along = glm::normalize(Vec3(40, 30, 100));
  EXPECT_NEAR(glm::dot(go->transform().rotation() * eng::math::forward(), along), 1.0f, 1e-4f);
  EXPECT_NEAR((go->transform().rotation() * eng::math::right()).y, 0.0f, 1e-4f);
}

TEST(BridgeCar, StaysOverItsDeckWhateverWayTheDeckRuns) {
  eng::World world;
  const float yaw = 37;
  const Vec3 along = eng::math::euler(0, yaw, 0) * eng::math::forward();
  const Vec3 start{300, 14.6f, -120};
  const float length = 230;
  std::vector<BridgeCar*> cars;
  for (CarDirection d : {CarDirection::OUTGOING, CarDirection::INCOMING}) {
    auto* go = world.createObject("Bridge Car");
    go->transform().setPosition(start + along * 60.0f);
    go->transform().setRotation(eng::math::euler(0, yaw, 0));
    auto* bc = go->addComponent<BridgeCar>();
    bc->direction = d;
    bc->deckStart = start;
    bc->deckLength = length;
    cars.push_back(bc);  // speed 70, as authored by default
  }
  float lastAlong[2] = {60, 60};
  int wraps[2] = {0, 0};
  for (int i = 0; i < 60 * 20; ++i) {
    world.tick(kFrame);
    for (size_t k = 0; k < 2; ++k) {
      const Vec3 p = cars[k]->transform().position();
      const Vec3 d = p - start;
      const float a = glm::dot(d, along);
      EXPECT_GE(a, -0.01f);
      EXPECT_LE(a, length + 0.01f);
      EXPECT_LT(glm::length(d - along * a), 0.01f);  // on the deck's centre line, at its height
      const float moved = a - lastAlong[k];
      if (std::fabs(moved) > length * 0.5f)
        ++wraps[k];
      else
        EXPECT_NEAR(moved, (k == 0 ? 70.0f : -70.0f) * kFrame, 0.01f);
      lastAlong[k] = a;
    }
  }
  EXPECT_GE(wraps[0], 5);  // 1400 m over a 230 m deck
  EXPECT_GE(wraps[1], 5);
}

// A car under the level's traffic root (at the origin, unturned: its pose read and written as
// its local one) drives exactly, to the bit, like a twin whose pose goes through a chain of
// parents, over frames of different lengths and the wraps at both ends of the deck.
TEST(BridgeCar, UnderAnUnmovedRootDrivesExactlyLikeThroughItsParents) {
  eng::World world;
  const float yaw = 123;
  const Vec3 start{-812.25f, 31.7f, 455.1f};
  const float length = 185;
  auto* root = world.createObject("Traffic");
  auto* outer = world.createObject("Outer");
  auto* inner = world.createObject("Inner", &outer->transform());
  std::vector<std::pair<BridgeCar*, BridgeCar*>> twins;
  for (CarDirection d : {CarDirection::OUTGOING, CarDirection::INCOMING}) {
    BridgeCar* pair[2];
    for (int k = 0; k < 2; ++k) {
      auto* go = world.createObject("Bridge Car", k == 0 ? &root->transform() : &inner->transform());
      go->transform().setPosition(start + eng::math::euler(0, yaw, 0) * eng::math::forward() * 40.0f);
      go->transform().setRotation(eng::math::euler(0, yaw, 0));
      pair[k] = go->addComponent<BridgeCar>();
      pair[k]->direction = d;
      pair[k]->speed = 16.0f;
      pair[k]->deckStart = start;
      pair[k]->deckLength = length;
    }
    ASSERT_EQ(pair[0]->transform().position(), pair[1]->transform().position());
    twins.emplace_back(pair[0], pair[1]);
  }
  const float frames[] = {kFrame, 1.0f / 30.0f, 0.0123f, 0.25f};
  for (int i = 0; i < 60 * 30; ++i) {
    world.tick(frames[i % 4]);
    for (auto& [fast, plain] : twins) {
      ASSERT_EQ(fast->transform().position(), plain->transform().position()) << "frame " << i;
      ASSERT_EQ(fast->transform().localPosition(), plain->transform().localPosition()) << "frame " << i;
    }
  }
}

// A car keeps its forward while its turn stays; turned (under the root or through a turned
// parent), it drives along the new heading from the next frame on (under the root to the bit).
TEST(BridgeCar, TurnedItDrivesAlongTheNewHeadingAtOnce) {
  eng::World world;
  auto* root = world.createObject("Traffic");
  auto* outer = world.createObject("Outer");
  outer->transform().setRotation(eng::math::euler(0, 20, 0));
  for (eng::Transform* parent : {&root->transform(), &outer->transform()}) {
    auto* go = world.createObject("Bridge Car", parent);
    go->transform().setPosition({10, 5, -3});
    auto* bc = go->addComponent<BridgeCar>();
    bc->speed = 25.0f;
    const bool local = parent == &root->transform();
    for (float yaw : {0.0f, 0.0f, 90.0f, 90.0f, -45.5f, 181.0f, 181.0f}) {
      if (yaw != 0.0f) go->transform().setRotation(eng::math::euler(0, yaw, 0));
      const eng::Transform& t = go->transform();
      const Vec3 forward = (local ? t.localRotation() : t.rotation()) * eng::math::forward();
      const Vec3 from = local ? t.localPosition() : t.position();
      world.tick(kFrame);
      const Vec3 expected = from + forward * (bc->speed * world.time().deltaTime);
      if (local)
        ASSERT_EQ(t.localPosition(), expected) << "yaw " << yaw;
      else  // written through the parent's inverse: the world position comes back rounded
        ASSERT_LT(glm::length(t.position() - expected), 1e-4f) << "yaw " << yaw;
    }
  }
}

TEST(VisibilitySphere, ThePlaneNearbyShowsTheParentsRendererAndLeavingHidesIt) {
  eng::World world;
  auto* parked = world.createObject("Parked");
  eng::MeshBuilder mb("box");
  mb.box({0, 0, 0}, {2, 2, 4}, eng::Color::white());
  auto* r = parked->addComponent<eng::MeshRenderer>(mb.build(), std::make_shared<eng::Material>());
  r->setEnabled(false);
  auto* sphere = world.createObject("Proximity", &parked->transform());
  auto* trigger = sphere->addComponent<eng::SphereCollider>();
  trigger->setRadius(100);
  trigger->setTrigger(true);
  sphere->addComponent<VisibilitySphere>();
  // The plane: a kinematic body tagged "Player" whose colliders carry tags of their own.
  world.beginBatch();
  auto* plane = world.createObject("Plane");
  plane->setTag("Player");
  plane->transform().setPosition({0, 0, 300});
  plane->addComponent<eng::Rigidbody>()->setKinematic(true);
  for (const char* part : {"Fuselage", "Wing"}) {
    auto* c = world.createObject(part, &plane->transform());
    c->setTag(part);
    c->addComponent<eng::BoxCollider>()->setSize({4, 2, 4});
  }
  world.endBatch();
  world.advance(0.1, kFrame);
  EXPECT_FALSE(r->enabled());
  plane->transform().setPosition({0, 0, 50});
  world.advance(0.1, kFrame);
  EXPECT_TRUE(r->enabled());
  plane->transform().setPosition({0, 0, 300});
  world.advance(0.1, kFrame);
  EXPECT_FALSE(r->enabled());
}

TEST(Warp, KeepsItsEffectsFirstLifetimeAndSize) {
  eng::World world;
  auto* go = world.createObject("Warp");
  auto* ps = go->addComponent<eng::ParticleSystem>();
  ps->main().startLifetime = 1.5f;
  ps->main().startSize = 4.0f;
  auto* warp = go->addComponent<Warp>();
  world.tick(kFrame);
  ps->main().startLifetime = 9;
  world.advance(0.5, kFrame);
  EXPECT_EQ(warp->effect.get(), ps);
  EXPECT_FLOAT_EQ(warp->startLifetime, 1.5f);
  EXPECT_FLOAT_EQ(warp->startSize, 4.0f);
  EXPECT_FLOAT_EQ(ps->main().startLifetime, 9.0f);  // changes nothing on the effect
}

}  // namespace
